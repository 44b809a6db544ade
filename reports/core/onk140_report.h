#pragma once

// The ONK-140 report of a ".bin" recorder file: sheet 1 with the identification texts and the long-term
// data, sheet 2 with the operative ring. Bytes in, cell writes out; nothing here waits on a window.

#include <cstdint>
#include <span>

#include "formats/recorder_format.h"
#include "reports/core/report_output.h"

namespace zel::reports {

// The part of a ".bin" file that the report reads: the header and the image, the whole file as written.
// Bytes beyond a shorter file read as zero.
inline constexpr std::size_t kOnk140ReportBytes = formats::kBinFileSize;

// Sheet 1: activates it and writes I5, I6, I10, I12, D53, I7, I14, I13, I24, I25, G32 to G36, I23 and the
// limits G44 to G48 whose flag bits are set, one cell at a time.
void LoadLongTermInfo(std::span<const std::uint8_t> file, char decimalSeparator, ReportOutput& out);

// Sheet 2: activates it, reports the progress 0 to 100 once for each of the 1111 ring slots (as an update
// with an empty status text, which leaves the text shown), then writes the good records from the oldest to
// the newest into "A7":"AJ1117" in one range write.
void LoadOperativeInfo(std::span<const std::uint8_t> file, char decimalSeparator, ReportOutput& out);

}  // namespace zel::reports
