/*
 * Prepares and writes a recorder file for the Save command. saveEntries picks the two formats of a
 * limiter type, and saveFilter and chosenEntry turn them into the dialog's filter and back.
 * putEditTexts and putDormexLines fill the identification lines, and recorderFileBytes lays out
 * the file that writeFileAtomically stores through a temporary file and a rename.
 */
#include "app/logic/recorder_saver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cerrno>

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
// The formats are numbered from 1 and DmxFile is the last, so saveEntry can index the table by
// format − 1.
static_assert(std::size(kFormatTexts) == static_cast<std::size_t>(RecorderFormat::DmxFile));

SaveEntry saveEntry(RecorderFormat format) {
  const FormatText& text = kFormatTexts[static_cast<std::size_t>(format) - 1];
  return {format, QString::fromUtf16(text.description), QString::fromUtf16(text.extension)};
}

}  // namespace

SaveEntries saveEntries(formats::LimiterType type) {
  const std::span<const RecorderFormat> formats = formats::formatsForType(type);
  // The type's format list must hold at least two entries.
  return {saveEntry(formats[0]), saveEntry(formats[1])};
}

QString saveFilter(const SaveEntries& entries) {
  QStringList parts;
  for (const SaveEntry& entry : entries) parts << entry.description << QStringLiteral("*.") + entry.extension;
  // Two entries give "description|*.ext|description|*.ext".
  return parts.join(QLatin1Char('|'));
}

const SaveEntry& chosenEntry(const SaveEntries& entries, int filterIndex) {
  const bool listed = filterIndex >= 1 && filterIndex <= static_cast<int>(entries.size());
  // An index of 0, a negative index or 3 selects entry 1.
  return entries[listed ? static_cast<std::size_t>(filterIndex - 1) : 0];
}

QString proposedFileName(const QString& craneBrand, const QString& craneSerial, const QString& diagnosisDate) {
  QString name = craneBrand + QLatin1Char(' ') + craneSerial + QLatin1Char(' ') + diagnosisDate;
  // A date such as "dd.mm.yyyy hh:mm" ends in "hh-mm" in the name.
  name.replace(QLatin1Char(':'), QLatin1Char('-'));
  name.replace(QLatin1Char('/'), QLatin1Char('-'));
  return name;
}

void putEditTexts(QStringList& lines, std::span<const LineText> texts) {
  while (lines.size() < static_cast<qsizetype>(formats::kPassportLineCount)) lines.append(QString());
  // Each line's enum value is its index in the list.
  for (const auto& [line, text] : texts) lines[line] = text;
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
  // Lines beyond the passport's count are dropped, and missing lines stay empty strings.
  const std::size_t count = std::min(items.size(), static_cast<std::size_t>(lines.size()));
  for (std::size_t i = 0; i < count; ++i) items[i] = lines[static_cast<qsizetype>(i)].toStdString();
  return formats::writeRecorderFile(format, image, items);
}

std::optional<QString> writeFileAtomically(const QString& nativePath, std::span<const std::uint8_t> bytes) {
  // A link is followed, so that the file it names is replaced and the link stays.
  const QFileInfo info(nativePath);
  // Only one level of link is resolved.
  const QString target = info.isSymLink() ? info.symLinkTarget() : nativePath;
  const QByteArray targetName = QFile::encodeName(target);
  // The temporary file's name is short, so that it fits where the target's own name just fits.
  const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
  QByteArray temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // Random base-36 names. An existing name (EEXIST) is retried up to 100 times, and any other
    // error ends the search.
    temporary = folder + "/.zel-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
    fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  // After 100 collisions errno is still EEXIST, which becomes the reported text.
  if (fd < 0) return qt_error_string(errno);
  // Closes the descriptor, removes the temporary file and returns the error text, so a failure
  // leaves the target as it was.
  const auto fail = [&](int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.constData());
    return std::optional<QString>(qt_error_string(error));
  };
  struct stat existing {};
  if (::stat(targetName.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
    ::fchmod(fd, existing.st_mode & 07777);  // a replaced file keeps its permissions
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : ENOSPC);  // a write that stores nothing: the disk is full
    written += static_cast<std::size_t>(n);
  }
  // The data is synced before the rename, so the new name never points at bytes that are not yet
  // on disk.
  if (::fsync(fd) != 0) return fail(errno);
  const int closed = ::close(fd);
  // The descriptor is marked closed before the check, so fail does not close it a second time.
  fd = -1;
  if (closed != 0) return fail(errno);
  // rename within one folder replaces the target in a single step; this is why the temporary file
  // lives beside it.
  if (::rename(temporary.constData(), targetName.constData()) != 0) return fail(errno);
  return std::nullopt;
}

}  // namespace zel::app
