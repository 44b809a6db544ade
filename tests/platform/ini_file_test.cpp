/*
 * Tests an INI reader and writer whose section and key lookup ignores case. IniDocument parses
 * text held in memory and writes a key by changing only its line or by inserting a new one,
 * leaving all other text as it was. IniFile applies this to a file stored in Windows-1251: a
 * missing or unreadable file gives defaults, and each write saves the text back, returning false
 * when it cannot. Files larger than kIniFileSizeLimit are neither read nor overwritten.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ansi_text.h"

namespace zel::platform {
namespace {

const QString kSettings = QStringLiteral("Настройки");
const QString kStyle = QStringLiteral("Вид списка файлов");

// Covers a comment, an earlier section holding the same key, a padded mixed-case header, a padded
// key and value, quoted values, a duplicate key, and a second section of the same name in another
// case.
const QString kSample = QStringLiteral(
    "; comment\r\n"
    "[Other]\r\n"
    "Вид списка файлов=1\r\n"
    "\r\n"
    "[  нАСТРОЙКИ ]\r\n"
    "  вИД сПИСКА ФАЙЛОВ =  2  \r\n"
    "Рабочая директория=\"C:\\Work\"\r\n"
    "Вид списка файлов=0\r\n"
    "Quoted='a'b'\r\n"
    "\r\n"
    "[настройки]\r\n"
    "Second=yes\r\n");

TEST(IniDocument, FindsSectionsAndKeysWhateverTheirCase) {
  const IniDocument ini(kSample);
  struct Case {
    QString section;
    QString key;
    QString expected;
  };
  // Enclosing quotes are stripped: the double-quoted C:\Work reads without its quotes, and 'a'b'
  // reads as a'b.
  const Case cases[] = {
      {kSettings, kStyle, QStringLiteral("2")},  // first matching key of the first matching section
      {QStringLiteral("НАСТРОЙКИ"), QStringLiteral("рабочая ДИРЕКТОРИЯ"), QStringLiteral("C:\\Work")},
      {QStringLiteral("other"), kStyle, QStringLiteral("1")},
      {kSettings, QStringLiteral("Quoted"), QStringLiteral("a'b")},
      {QStringLiteral("Нет"), kStyle, QStringLiteral("default")},
      {kSettings, QStringLiteral("Нет"), QStringLiteral("default")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini.readString(c.section, c.key, QStringLiteral("default")), c.expected)
        << c.section.toStdString() << "/" << c.key.toStdString();
  }
}

TEST(IniDocument, IntegerThatIsNotAWholeNumberGivesTheDefault) {
  struct Case {
    const char* value;
    int expected;
  };
  // Only an optionally signed decimal integer within int range, with surrounding blanks allowed,
  // is accepted. 2147483648, one past INT_MAX, gives the default like the decimals, trailing text,
  // hex and empty value.
  const Case cases[] = {{"3", 3},          {"-7", -7}, {"+2", 2}, {" 12 ", 12}, {"abc", 99},
                        {"3.0", 99},       {"3x", 99}, {"", 99},  {"0x10", 99}, {"2147483647", 2147483647},
                        {"2147483648", 99}};
  for (const Case& c : cases) {
    const IniDocument ini(QStringLiteral("[S]\nk=") + QString::fromLatin1(c.value) + QLatin1Char('\n'));
    EXPECT_EQ(ini.readInteger(QStringLiteral("s"), QStringLiteral("K"), 99), c.expected) << c.value;
  }
  // A default-constructed document is empty, so every read gives the default.
  EXPECT_EQ(IniDocument().readInteger(kSettings, kStyle, 3), 3);
}

TEST(IniDocument, WritingAKeyChangesOnlyItsLine) {
  IniDocument ini(kSample);
  // Only the first matching key is rewritten; it keeps its spelling, loses its blanks and keeps
  // its \r\n ending.
  ini.writeInteger(QStringLiteral("НАСТРОЙКИ"), QStringLiteral("вид списка файлов"), 3);
  QString expected = kSample;
  expected.replace(QStringLiteral("  вИД сПИСКА ФАЙЛОВ =  2  \r\n"), QStringLiteral("вИД сПИСКА ФАЙЛОВ=3\r\n"));
  EXPECT_EQ(ini.text(), expected);
}

TEST(IniDocument, NewKeyFollowsTheLastLineOfItsSection) {
  // Each new key follows its section's last non-blank line, and the final line, which has no
  // ending, first gains \r\n.
  IniDocument ini(QStringLiteral("[A]\r\nx=1\r\n\r\n[B]\r\ny=2"));
  ini.writeString(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("new"));
  ini.writeString(QStringLiteral("b"), QStringLiteral("w"), QStringLiteral("last"));
  EXPECT_EQ(ini.text(), QStringLiteral("[A]\r\nx=1\r\nz=new\r\n\r\n[B]\r\ny=2\r\nw=last\r\n"));
}

TEST(IniDocument, NewSectionGoesAtTheEnd) {
  IniDocument ini(QStringLiteral("[A]\nx=1\n"));
  ini.writeString(kSettings, kStyle, QStringLiteral("3"));
  // A new section is appended with \r\n endings even when the text uses \n, spelled as the caller
  // passed it.
  EXPECT_EQ(ini.text(), QStringLiteral("[A]\nx=1\n[Настройки]\r\nВид списка файлов=3\r\n"));
  IniDocument empty;
  empty.writeInteger(kSettings, kStyle, 0);
  EXPECT_EQ(empty.text(), QStringLiteral("[Настройки]\r\nВид списка файлов=0\r\n"));
}

class IniFileOnDisk : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir.filePath(name); }
  static QByteArray bytesOf(const QString& file) {
    QFile f(file);
    // An unopenable file reads as empty bytes, which the comparisons then expect not to match.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void writeBytes(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QTemporaryDir dir;
};

TEST_F(IniFileOnDisk, MissingFileGivesDefaultsAndIsCreatedOnWrite) {
  IniFile ini(path(QStringLiteral("ZEL.ini")));
  EXPECT_EQ(ini.readInteger(kSettings, kStyle, 3), 3);
  EXPECT_EQ(ini.readString(kSettings, QStringLiteral("Рабочая директория"), QStringLiteral("/p")),
            QStringLiteral("/p"));
  // The first write creates the missing file.
  EXPECT_TRUE(ini.writeInteger(kSettings, kStyle, 2));
  // Windows-1251: "[Настройки]" and "Вид списка файлов=2".
  EXPECT_EQ(bytesOf(path(QStringLiteral("ZEL.ini"))),
            QByteArray("[\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8]\r\n"
                       "\xC2\xE8\xE4 \xF1\xEF\xE8\xF1\xEA\xE0 \xF4\xE0\xE9\xEB\xEE\xE2=2\r\n"));
}

TEST_F(IniFileOnDisk, ReadsWindows1251AndKeepsOtherBytesOnWrite) {
  // The other section's bytes, including one read back as U+0098, must survive unchanged a write
  // to a different section.
  const QByteArray other = "[\xC4\xF0\xF3\xE3\xEE\xE5]\r\nkey=\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5 \x98\xFF\r\n";
  writeBytes(path(QStringLiteral("a.ini")), other + toAnsi(QStringLiteral("[настройки]\r\nВИД СПИСКА ФАЙЛОВ=0\r\n")));
  IniFile ini(path(QStringLiteral("a.ini")));
  EXPECT_EQ(ini.readInteger(kSettings, kStyle, 3), 0);
  EXPECT_EQ(ini.readString(QStringLiteral("ДРУГОЕ"), QStringLiteral("KEY"), {}), QStringLiteral("Значение \u0098я"));
  // The new key follows the last line of the matching section, which here ends the file.
  EXPECT_TRUE(ini.writeString(kSettings, QStringLiteral("Рабочая директория"), QStringLiteral("C:")));
  EXPECT_EQ(bytesOf(path(QStringLiteral("a.ini"))),
            other + toAnsi(QStringLiteral("[настройки]\r\nВИД СПИСКА ФАЙЛОВ=0\r\nРабочая директория=C:\r\n")));
}

TEST_F(IniFileOnDisk, UnwritableFileReportsFailureAndKeepsItsReadings) {
  writeBytes(path(QStringLiteral("plain")), "not a folder");
  // One path lies under a regular file, so its folder cannot exist; the other is the temporary
  // directory itself.
  const QString impossible[] = {path(QStringLiteral("plain/ZEL.ini")), dir.path()};
  for (const QString& file : impossible) {
    IniFile ini(file);
    EXPECT_FALSE(ini.writeInteger(kSettings, kStyle, 3)) << file.toStdString();
    // A failed write still changes the value held in memory, so 3 is read back.
    EXPECT_EQ(ini.readInteger(kSettings, kStyle, 1), 3);
  }
  // The regular file in the way is left untouched.
  EXPECT_EQ(bytesOf(path(QStringLiteral("plain"))), QByteArray("not a folder"));
}

TEST_F(IniFileOnDisk, FileAboveTheLimitIsNotReadNorWrittenOver) {
  const QByteArray setting = toAnsi(QStringLiteral("[Настройки]\r\nВид списка файлов=0\r\n"));
  struct Case {
    qint64 size;  // the setting, then blanks up to this size
    int read;     // what the setting reads as, the default 3 when the file is not read
  };
  // A file of exactly kIniFileSizeLimit bytes is still read; one byte more is not.
  const Case cases[] = {{qint64(kIniFileSizeLimit), 0}, {qint64(kIniFileSizeLimit) + 1, 3}};
  for (const Case& c : cases) {
    const QString file = path(QStringLiteral("ZEL%1.ini").arg(c.size));
    // Blanks pad the file after the setting, so only the size differs between the cases.
    const QByteArray bytes = setting + QByteArray(c.size - setting.size(), ' ');
    writeBytes(file, bytes);
    IniFile ini(file);
    EXPECT_EQ(ini.readInteger(kSettings, kStyle, 3), c.read) << c.size;
    // What was not read is not replaced by the one key written.
    EXPECT_EQ(ini.writeInteger(kSettings, kStyle, 2), c.read == 0) << c.size;
    // A file that was read is rewritten and its bytes change; one that was not read keeps the
    // bytes written.
    EXPECT_EQ(bytesOf(file) == bytes, c.read != 0) << c.size;
  }
}

}  // namespace
}  // namespace zel::platform
