#pragma once

// Reading and writing whole recorder files, held in memory as bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/passport.h"
#include "formats/recorder_format.h"

namespace zel::formats {

struct RecorderFileItems {
  // The identification lines the layout reads back, as UTF-8; none for a line it does not read. A field
  // that lies (partly) beyond the end of the file gives the bytes that are there (possibly "").
  std::array<std::optional<std::string>, kPassportLineCount> lines;
  // How many image bytes were copied: the layout's image size, or fewer for a short file.
  std::size_t imageBytes = 0;
};

// Reads `file` (the whole file, any length, any content) as `format`. The image bytes present in the file
// are copied to the start of `image` (at most `image.size()` of them); the rest of `image` is not touched.
// `ZelFile` and values outside the selector's range read nothing.
RecorderFileItems readRecorderFile(std::span<const std::uint8_t> file, RecorderFormat format,
                                   std::span<std::uint8_t> image);

// The complete file of `format`: the first image-size bytes of `image` at the layout's image offset (zeros
// where `image` is shorter), the image sum in the 0x42000-byte layouts, `lines` in the header fields, every
// other byte zero. Lines 0, 1 and 4 of a DORMEX file are written as `lines` holds them
// (see dormexLinesFromImage). Throws std::invalid_argument for `ZelFile` and values outside the range.
std::vector<std::uint8_t> writeRecorderFile(RecorderFormat format, std::span<const std::uint8_t> image,
                                            const PassportLines& lines);
// The same, made in `file` (whose memory is reused when it holds enough already).
void writeRecorderFile(RecorderFormat format, std::span<const std::uint8_t> image, const PassportLines& lines,
                       std::vector<std::uint8_t>& file);

// The sum of image bytes 0x0 to 0x407FF (of those present when `image` is shorter).
std::uint32_t ImageSum(std::span<const std::uint8_t> image);

}  // namespace zel::formats
