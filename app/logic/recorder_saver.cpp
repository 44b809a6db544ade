#include "app/logic/recorder_saver.h"

#include <QSaveFile>
#include <algorithm>
#include <array>

#include "formats/image_ident.h"
#include "formats/recorder_file.h"

namespace zel::app {
namespace {

using formats::RecorderFormat;

struct FormatText {
  RecorderFormat format;
  const char16_t* description;
  const char16_t* extension;
};

// Every format the command writes. In "ОНК-140M" the M is the Latin letter.
constexpr FormatText kFormatTexts[] = {
    {RecorderFormat::Bin140Dos, u"Формат РП ОНК-140 (DOS)", u"bin"},
    {RecorderFormat::Bin140Win, u"Формат РП ОНК-140 (WIN)", u"bin"},
    {RecorderFormat::Sai140M, u"Формат РП ОНК-140M", u"sai"},
    {RecorderFormat::Sai160C, u"Формат РП ОНК-160С", u"sai"},
    {RecorderFormat::Qir160M, u"Формат РП ОНК-160М", u"qir"},
    {RecorderFormat::Qir160B, u"Формат РП ОНК-160Б", u"qir"},
    {RecorderFormat::DmxFile, u"Формат РП DORMEX", u"dmx"},
};
static_assert(std::size(kFormatTexts) == static_cast<std::size_t>(RecorderFormat::DmxFile));

SaveEntry saveEntry(RecorderFormat format) {
  const FormatText& text = kFormatTexts[static_cast<std::size_t>(format) - 1];
  return {format, QString::fromUtf16(text.description), QString::fromUtf16(text.extension)};
}

}  // namespace

SaveEntries saveEntries(formats::LimiterType type) {
  const std::span<const RecorderFormat> formats = formats::formatsForType(type);
  return {saveEntry(formats[0]), saveEntry(formats[1])};
}

QString saveFilter(const SaveEntries& entries) {
  QStringList parts;
  for (const SaveEntry& entry : entries) parts << entry.description << QStringLiteral("*.") + entry.extension;
  return parts.join(QLatin1Char('|'));
}

const SaveEntry& chosenEntry(const SaveEntries& entries, int filterIndex) {
  const bool listed = filterIndex >= 1 && filterIndex <= static_cast<int>(entries.size());
  return entries[listed ? static_cast<std::size_t>(filterIndex - 1) : 0];
}

QString proposedFileName(const QString& craneBrand, const QString& craneSerial, const QString& diagnosisDate) {
  QString name = craneBrand + QLatin1Char(' ') + craneSerial + QLatin1Char(' ') + diagnosisDate;
  name.replace(QLatin1Char(':'), QLatin1Char('-'));
  name.replace(QLatin1Char('/'), QLatin1Char('-'));
  return name;
}

void putEditTexts(QStringList& lines, const std::array<QString, formats::kEditableLineCount>& texts) {
  while (lines.size() < static_cast<qsizetype>(formats::kPassportLineCount)) lines.append(QString());
  for (std::size_t i = 0; i < kSavedEditLines.size(); ++i) lines[kSavedEditLines[i]] = texts[i];
}

void putDormexLines(QStringList& lines, formats::LimiterType type, std::span<const std::uint8_t> image) {
  const auto made = formats::dormexLinesFromImage(type, image);
  if (!made) return;
  while (lines.size() < static_cast<qsizetype>(formats::kPassportLineCount)) lines.append(QString());
  lines[formats::plTypeName] = QString::fromStdString(made->typeName);
  lines[formats::plDeviceByte] = QString::fromStdString(made->deviceByte);
  lines[formats::plReadDate] = QString::fromStdString(made->readDate);
}

std::vector<std::uint8_t> recorderFileBytes(RecorderFormat format, std::span<const std::uint8_t> image,
                                            const QStringList& lines) {
  formats::PassportLines items;
  const std::size_t count = std::min(items.size(), static_cast<std::size_t>(lines.size()));
  for (std::size_t i = 0; i < count; ++i) items[i] = lines[static_cast<qsizetype>(i)].toStdString();
  return formats::writeRecorderFile(format, image, items);
}

std::optional<QString> writeFileAtomically(const QString& nativePath, std::span<const std::uint8_t> bytes) {
  QSaveFile file(nativePath);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
    const QString error = file.errorString();
    file.cancelWriting();
    return error;
  }
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

}  // namespace zel::app
