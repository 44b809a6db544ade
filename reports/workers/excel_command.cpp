/*
 * Chooses the report for a file by its extension, reads the identification lines of a DORMEX file,
 * names the report description for a limiter type and version, and reads that description. Files
 * are opened with QFile. A description is read whole and descrambled before it is parsed.
 */
#include "reports/workers/excel_command.h"

#include <QDir>
#include <QFile>
#include <array>
#include <span>
#include <vector>

#include "formats/passport.h"
#include "formats/recorder_file.h"
#include "formats/recorder_format.h"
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
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  const qsizetype separator = std::max(fileName.lastIndexOf(QLatin1Char('\\')), fileName.lastIndexOf(QLatin1Char('/')));
  // The extension is taken only when the last dot follows the last separator; with no dot and no
  // separator both indices are −1 and the extension is empty.
  const QString extension = dot > separator ? fileName.mid(dot) : QString();
  if (extension == QLatin1String(".bin")) return ReportFileKind::Onk140;
  if (extension == QLatin1String(".dmx")) return ReportFileKind::Dormex;
  return ReportFileKind::Refused;
}

std::optional<QStringList> readDormexIdentification(const QString& nativePath) {
  QFile file(nativePath);
  // A file that cannot be opened gives nothing; a file that opens but is short gives whatever
  // bytes it has.
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // A written DORMEX file ends with its last identification item.
  const QByteArray head = file.read(formats::layoutOf(formats::RecorderFormat::DmxFile)->fileSize);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(head.constData()),
                                            static_cast<std::size_t>(head.size()));
  const auto items = formats::readRecorderFile(bytes, formats::RecorderFormat::DmxFile, {});
  QStringList lines;
  // Exactly kDormexLines entries are produced, with an empty string for each item the parser did
  // not fill.
  for (int line = 0; line < kDormexLines; ++line) {
    const auto& text = items.lines[static_cast<std::size_t>(line)];
    lines << (text ? QString::fromStdString(*text) : QString());
  }
  return lines;
}

QString reportDescriptionName(const QString& programDirNative, const QString& typeText, const QString& version) {
  const QString none = QStringLiteral("нет");
  const platform::IniFile versions(QDir(programDirNative).filePath(QStringLiteral("VersionRP.ini")));
  // "нет" is both the default and the not-found mark, so a listed value of "нет" falls through to
  // the table.
  const QString listed = versions.readString(typeText, version, none);
  if (listed != none) return listed;
  static const std::array<std::pair<const char*, const char*>, 4> kByType{{
      {"ОНК-160М", "tq160M.dll"},
      {"ОНК-160Б", "tq160B.dll"},
      {"ОНК-160С", "tq160C.dll"},
      {"ОНК-140", "tq140.dll"},
  }};
  for (const auto& [type, file] : kByType) {
    // The type text must equal one of the four names exactly; anything else ends in "нет".
    if (typeText == QString::fromUtf8(type)) return QString::fromUtf8(file);
  }
  return none;
}

std::optional<ReportDescription> readReportDescription(const QString& nativePath) {
  QFile file(nativePath);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // The whole file is read with no size bound, and any error after reading gives nothing.
  const QByteArray stored = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return ReportDescription::fromWindows1251(
      DescrambleReportLibrary(std::string_view(stored.constData(), static_cast<std::size_t>(stored.size()))));
}

}  // namespace zel::reports
