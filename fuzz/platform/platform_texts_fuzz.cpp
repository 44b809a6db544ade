// The texts the program reads from the system: "ZEL.ini" and "user.ini", the version structure of the
// executable, the mount table, and paths to translate between drive-letter and native form. The first
// byte chooses the reader ('I', 'V', 'M', 'P'); the rest is the text.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/ansi_text.h"
#include "platform/drives.h"
#include "platform/file_version.h"
#include "platform/ini_file.h"

namespace {

using namespace zel::platform;

void check(bool condition) {
  if (!condition) std::abort();
}

// The sections and keys that the program reads.
constexpr std::array<std::array<const char16_t*, 2>, 6> kKeys{{
    {u"Настройки", u"Вид списка файлов"},
    {u"Настройки", u"Рабочая директория"},
    {u"Идентификация", u"Организация"},
    {u"Идентификация", u"Оператор"},
    {u"Идентификация", u"Номер удостоверения"},
    {u"Идентификация", u"Дата удостоврения"},
}};

void readIni(const QByteArray& bytes) {
  IniDocument document(fromAnsi(bytes));
  for (const auto& [section, key] : kKeys) {
    document.readString(QString::fromUtf16(section), QString::fromUtf16(key), QStringLiteral("-"));
    document.readInteger(QString::fromUtf16(section), QString::fromUtf16(key), 3);
  }
  // What a save writes is what the next start reads, and the file stays readable.
  const QString section = QString::fromUtf16(kKeys[3][0]);
  const QString key = QString::fromUtf16(kKeys[3][1]);
  document.writeString(section, key, QStringLiteral("Фамилия И.О."));
  check(document.readString(section, key, {}) == QStringLiteral("Фамилия И.О."));
  const IniDocument again(fromAnsi(toAnsi(document.text())));
  check(again.readString(section, key, {}) == QStringLiteral("Фамилия И.О."));
}

void readVersion(std::span<const unsigned char> bytes) {
  const std::uint32_t word = findFileVersionMS(bytes);
  const VersionNumbers numbers = splitVersionWord(word);
  check(numbers.minor > -65536 && numbers.minor < 65536);
  versionText(word);
}

// Every drive's root and every path under it, in drive-letter form and back.
void readMounts(const QByteArray& bytes) {
  const DriveTable table =
      DriveTable::fromMounts(parseMountTable(bytes), [](const QString& device) { return device.size() % 2 == 0; });
  check(!table.drives().empty() && table.drives().size() <= 24);
  for (const Drive& drive : table.drives()) {
    const QString native = QDir::cleanPath(drive.nativeRoot);
    if (native.contains(u'\\')) continue;  // no drive-letter form
    const QString inside = native == u"/" ? QStringLiteral("/x") : native + QStringLiteral("/x");
    const auto letterPath = table.fromNative(inside);
    check(letterPath.has_value());
    const auto back = table.toNative(*letterPath);
    check(back && QDir::cleanPath(*back) == inside);
  }
}

void translatePaths(const QByteArray& bytes) {
  const DriveTable table({{u'C', kDriveFixed, QStringLiteral("/")},
                          {u'D', kDriveRemovable, QStringLiteral("/media/user/Флешка")},
                          {u'E', kDriveNetwork, QStringLiteral("/mnt/net")}});
  for (const QByteArray& line : bytes.split('\n')) {
    const QString path = QString::fromUtf8(line);
    table.toNative(path);
    table.toNativeAnyCase(path);
    check(joinPath(splitPath(path)) == path);
    // A clean native path in drive-letter form and back is the same path.
    const QString native = QDir::cleanPath(path);
    if (const auto letterPath = table.fromNative(native)) {
      const auto back = table.toNative(*letterPath);
      check(back && QDir::cleanPath(*back) == native);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const QByteArray text(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  switch (data[0]) {
    case 'I': readIni(text); break;
    case 'V': readVersion({data + 1, size - 1}); break;
    case 'M': readMounts(text); break;
    case 'P': translatePaths(text); break;
    default: break;
  }
  return 0;
}
