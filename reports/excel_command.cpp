/*
 * Decides which report a file gets from its extension, reads the identification lines of a DORMEX
 * file, picks the report description file for a limiter type and recorder version, and reads and
 * unscrambles that description. The functions are independent of each other. They share only the
 * DORMEX layout and the description size limit. Each reads through readInputFile, whose result
 * carries an InputFault that is checked before any byte is used.
 */
#include "reports/excel_command.h"

#include <QDir>
#include <QFile>
#include <array>
#include <span>
#include <vector>

#include "formats/file_input.h"
#include "formats/passport.h"
#include "formats/recorder_file.h"
#include "formats/recorder_format.h"
#include "platform/drives.h"
#include "platform/ini_file.h"
#include "reports/core/report_context.h"
#include "reports/core/scrambling.h"

namespace zel::reports {

namespace {

// Lines 0 to 15: every identification item of the file but the diagnosis date.
constexpr int kDormexLines = formats::plDiagnosticDate;

}  // namespace

ReportFileKind reportFileKind(const QString& fileName) {
  if (fileName.isEmpty()) return ReportFileKind::None;
  // The extension counts only when the last dot lies after the last slash or backslash, so
  // "C:\a.b\rec" (dot 4, separator 6) has none; with neither present both are −1 and the extension
  // is empty too.
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  const qsizetype separator = std::max(fileName.lastIndexOf(QLatin1Char('\\')), fileName.lastIndexOf(QLatin1Char('/')));
  // mid(dot) keeps the dot, so "rec.bin" gives ".bin".
  const QString extension = dot > separator ? fileName.mid(dot) : QString();
  if (extension == QLatin1String(".bin")) return ReportFileKind::Onk140;
  if (extension == QLatin1String(".dmx")) return ReportFileKind::Dormex;
  return ReportFileKind::Refused;
}

// The read is capped at the DMX layout's file size, so bytes past the last identification item are
// never read.
std::optional<QStringList> readDormexIdentification(const QString& nativePath) {
  // A written DORMEX file ends with its last identification item.
  const formats::InputFile file = formats::readInputFile(QFile::encodeName(nativePath).toStdString(), formats::kNoLimit,
                                                         formats::layoutOf(formats::RecorderFormat::DmxFile)->fileSize);
  // Any fault, whatever its kind, gives nothing rather than empty lines.
  if (file.fault != formats::InputFault::None) return std::nullopt;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.bytes.data()),
                                            file.bytes.size());
  const auto items = formats::readRecorderFile(bytes, formats::RecorderFormat::DmxFile, {});
  QStringList lines;
  // The list always has kDormexLines entries; an item the parser left empty becomes an empty
  // string.
  for (int line = 0; line < kDormexLines; ++line) {
    const auto& text = items.lines[static_cast<std::size_t>(line)];
    lines << (text ? QString::fromStdString(*text) : QString());
  }
  return lines;
}

QString reportDescriptionName(const QString& programDirNative, const QString& typeText, const QString& version) {
  const QString none = QStringLiteral("нет");
  const platform::IniFile versions(QDir(programDirNative).filePath(QStringLiteral("VersionRP.ini")));
  // "нет" doubles as the default and the not-found mark, so an ini value that is itself "нет"
  // falls through to the type table.
  const QString listed = versions.readString(typeText, version, none);
  if (listed != none) return listed;
  // The type text as stored: an ONK-140М image is stored as ONK-140, and "ОНК-140М" has no description.
  constexpr std::array<std::pair<formats::LimiterType, const char*>, 4> kByType{{
      {formats::LimiterType::Onk160M, "tq160M.dll"},
      {formats::LimiterType::Onk160B, "tq160B.dll"},
      {formats::LimiterType::Onk160C, "tq160C.dll"},
      {formats::LimiterType::Onk140, "tq140.dll"},
  }};
  // The text is turned into a LimiterType first, so the table matches parsed types, not raw
  // strings.
  const auto type = formats::limiterTypeFromText(typeText.toStdString());
  for (const auto& [described, file] : kByType) {
    if (type == described) return QString::fromUtf8(file);
  }
  return none;
}

// readInputFile refuses a file above kDescriptionSizeLimit, and the fault and size then go to
// `why` when it is given.
std::optional<ReportDescription> readReportDescription(const QString& nativePath, DescriptionUnread* why) {
  const formats::InputFile file =
      formats::readInputFile(QFile::encodeName(nativePath).toStdString(), kDescriptionSizeLimit);
  if (file.fault != formats::InputFault::None) {
    if (why != nullptr) *why = {file.fault, file.size};
    return std::nullopt;
  }
  // The raw bytes are descrambled first and only then decoded from Windows-1251 and split.
  return ReportDescription::fromWindows1251(DescrambleReportLibrary(file.bytes));
}

// The path is shown as this system writes it, with the size and the limit as plain numbers.
QString descriptionTooLargeText(const QString& nativePath, std::uint64_t size) {
  return QStringLiteral("Описание отчета %1: %2 байт, больше предела %3 байт.")
      .arg(platform::shownFilePath(nativePath), QString::number(size), QString::number(kDescriptionSizeLimit));
}

}  // namespace zel::reports
