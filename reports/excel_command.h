#pragma once

// The window-free part of the Excel command: which report a file gets, the identification lines of a
// DORMEX file, the choice of its report description and the reading of that description.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "formats/file_input.h"
#include "reports/core/report_context.h"

namespace zel::reports {

enum class ReportFileKind {
  None,     // no current file
  Onk140,   // ".bin": the ONK-140 report
  Dormex,   // ".dmx": the description-driven report
  Refused,  // anything else, ".BIN" and ".DMX" among it
};

// By the extension of the file name, compared exactly.
ReportFileKind reportFileKind(const QString& fileName);

// Lines 0 to 15 of the identification from a DORMEX file: each item's bytes up to its first NUL or its
// width, Windows-1251; an item beyond the end of a short file is empty. Nothing when the file cannot be
// opened.
std::optional<QStringList> readDormexIdentification(const QString& nativePath);

// The report description file for a limiter type text and a recorder version: "VersionRP.ini" in the
// program folder first, then the file of the type; "нет" when neither names one.
QString reportDescriptionName(const QString& programDirNative, const QString& typeText, const QString& version);

// Why an installed report description was not read.
struct DescriptionUnread {
  formats::InputFault fault = formats::InputFault::None;  // Missing also for anything but a regular file
  std::uint64_t size = 0;                                 // the file's size, when it could be opened
};

// An installed report description, unscrambled and cut into lines and fields; nothing (and why, in `why`)
// when it cannot be read or is larger than kDescriptionSizeLimit, which is refused before it is read.
std::optional<ReportDescription> readReportDescription(const QString& nativePath, DescriptionUnread* why = nullptr);

// The status text for a description too large to be read: its file, by its path on this system, and its size.
QString descriptionTooLargeText(const QString& nativePath, std::uint64_t size);

}  // namespace zel::reports
