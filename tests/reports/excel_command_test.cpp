/*
 * Tests the Excel command's file steps: choosing the report kind by extension, reading a DORMEX
 * file's sixteen identification lines, picking the description name from VersionRP.ini or by type,
 * and reading a scrambled description into lines. Each test writes its inputs into its own
 * temporary Folder, using writeRecorderFile and scrambleDescription to make the bytes.
 */
#include "reports/excel_command.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/recorder_file.h"
#include "platform/ansi_text.h"
#include "reports/core/scrambling.h"

namespace zel::reports {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::vector<std::string>>;

// The fields of every line of a description that was read.
Lines linesOf(const std::optional<ReportDescription>& desc) {
  Lines lines;
  // An empty optional, meaning a description that could not be read, gives no lines, the same as a
  // description without lines.
  for (int line = 0; desc && line < desc->lineCount(); ++line) lines.push_back(desc->fields(line));
  return lines;
}

class Folder {
 public:
  Folder() {
    // The process id and a counter make each folder name unique; for example, the second Folder of
    // process 1234 is zel-excel-command-1234-2.
    path_ = fs::temp_directory_path() / ("zel-excel-command-" + std::to_string(QCoreApplication::applicationPid()) +
                                         "-" + std::to_string(++count_));
    fs::create_directories(path_);
  }
  // Removes the folder with everything the test wrote into it.
  ~Folder() { fs::remove_all(path_); }
  // u8path reads the name as UTF-8, so Cyrillic file names map to the right path.
  fs::path file(const std::string& name) const { return path_ / fs::u8path(name); }
  QString native() const { return QString::fromStdString(path_.string()); }
  QString native(const std::string& name) const { return QString::fromStdString(file(name).string()); }

  void write(const std::string& name, const std::string& bytes) const {
    // Both writers use binary mode, so the bytes land unchanged, with no newline translation.
    std::ofstream(file(name), std::ios::binary) << bytes;
  }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(file(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  fs::path path_;
  static inline int count_ = 0;
};

// Converts UTF-8 text to the platform's ANSI code page, the encoding the VersionRP.ini and
// description inputs are written in.
std::string ansi(const char* utf8) { return platform::toAnsi(QString::fromUtf8(utf8)).toStdString(); }

TEST(ExcelCommand, ChoosesTheReportByTheExactExtension) {
  const struct {
    const char* name;
    ReportFileKind kind;
  } cases[] = {
      {"", ReportFileKind::None},
      {"C:\\Файлы\\record.bin", ReportFileKind::Onk140},
      {"/home/user/record.dmx", ReportFileKind::Dormex},
      {"record.BIN", ReportFileKind::Refused},
      {"record.DMX", ReportFileKind::Refused},
      {"record.sai", ReportFileKind::Refused},
      {"record.qir", ReportFileKind::Refused},
      {"record.bin.zel", ReportFileKind::Refused},
      {"C:\\folder.bin\\record", ReportFileKind::Refused},
      {"record", ReportFileKind::Refused},
  };
  for (const auto& c : cases) EXPECT_EQ(reportFileKind(QString::fromUtf8(c.name)), c.kind) << c.name;
}

TEST(ExcelCommand, ReadsTheSixteenIdentificationLinesOfADormexFile) {
  Folder folder;
  formats::PassportLines lines;
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = "line " + std::to_string(i);
  lines[formats::plTypeName] = "ОНК-160С";
  lines[formats::plDeviceByte] = "33";
  // Fills item 10 to its full width, so the reader must stop at the item's width rather than at a
  // NUL.
  lines[10] = std::string(150, 'W');  // an item filled to its last byte
  const std::vector<std::uint8_t> image(formats::kImageSize, 0x5A);
  folder.write("full.dmx", formats::writeRecorderFile(formats::RecorderFormat::DmxFile, image, lines));

  const auto read = readDormexIdentification(folder.native("full.dmx"));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 16);
  EXPECT_EQ(read->at(0), QString::fromUtf8("ОНК-160С"));
  EXPECT_EQ(read->at(1), "33");
  EXPECT_EQ(read->at(10), QString(150, QLatin1Char('W')));  // nothing of the next item
  EXPECT_EQ(read->at(15), "line 15");

  // A file that ends before the identification: sixteen empty lines.
  folder.write("short.dmx", std::vector<std::uint8_t>(0x42000, 0x41));
  // A file too short for the identification still reads as sixteen empty lines, while a missing
  // file gives an empty optional.
  EXPECT_EQ(readDormexIdentification(folder.native("short.dmx")), QStringList(16, QString()));

  EXPECT_FALSE(readDormexIdentification(folder.native("missing.dmx")));
}

TEST(ExcelCommand, FindsTheDescriptionInVersionRpIniThenByType) {
  struct Lookup {
    const char* type;
    const char* version;
    const char* expected;
  };
  Folder folder;
  const auto check = [&](const std::vector<Lookup>& cases) {
    for (const Lookup& c : cases) {
      EXPECT_EQ(reportDescriptionName(folder.native(), QString::fromUtf8(c.type), QString::fromUtf8(c.version)),
                QString::fromUtf8(c.expected))
          << c.type << " " << c.version;
    }
  };
  // No "VersionRP.ini": every file gets the description of its type.
  check({
      {"ОНК-160М", "31", "tq160M.dll"},
      {"ОНК-160Б", "31", "tq160B.dll"},
      {"ОНК-160С", "31", "tq160C.dll"},
      {"ОНК-140", "31", "tq140.dll"},
      {"ОНК-140М", "31", "нет"},
      {"онк-140", "31", "нет"},
      {"", "", "нет"},
  });
  // Sections are limiter types and keys are versions. A listed version gives its own file name;
  // any other lookup falls back to the name for the type.
  folder.write("VersionRP.ini", ansi("[ОНК-160С]\r\n40=tq160C-v40.dll\r\n[ОНК-140]\r\n41=gone.dll\r\n"));
  check({
      {"ОНК-160С", "40", "tq160C-v40.dll"},
      {"ОНК-160С", "33", "tq160C.dll"},  // a version the file does not list
      {"ОНК-140", "41", "gone.dll"},     // used as named, even though the file does not exist
      {"ОНК-160М", "40", "tq160M.dll"},
  });
}

TEST(ExcelCommand, ReadsADescriptionWholeAndUnscrambled) {
  Folder folder;
  const auto scrambled = [](const std::string& plain) { return std::get<std::string>(scrambleDescription(plain)); };

  // Mixes \r\n, \r and \n breaks and ends on a tab, so each break splits a line and the tab leaves
  // an empty last field.
  folder.write("lines.dll", scrambled(ansi("ОНК-160С\tОтчет.xltx\r\nitems\rx\t1\t0\tInt\nlast\t")));
  EXPECT_EQ(linesOf(readReportDescription(folder.native("lines.dll"))),
            (Lines{{"ОНК-160С", "Отчет.xltx"}, {"items"}, {"x", "1", "0", "Int"}, {"last", ""}}));

  // Longer than any fixed buffer would hold: read whole.
  std::string longText;
  // Two thousand "line\t<i>\r\n" lines come to more than 15000 bytes, as the assertion confirms,
  // and all of them must be read.
  for (int i = 0; i < 2000; ++i) longText += "line\t" + std::to_string(i) + "\r\n";
  ASSERT_GT(longText.size(), 15000u);
  folder.write("long.dll", scrambled(longText));
  const auto longDesc = readReportDescription(folder.native("long.dll"));
  ASSERT_TRUE(longDesc);
  ASSERT_EQ(longDesc->lineCount(), 2000);
  EXPECT_EQ(longDesc->fields(1999), (std::vector<std::string>{"line", "1999"}));

  // A byte that unscrambles to NUL ends the text.
  folder.write("nul.dll", scrambled("first\r\nsecond") + static_cast<char>(*scrambleByte(0)) + scrambled("after"));
  EXPECT_EQ(linesOf(readReportDescription(folder.native("nul.dll"))), (Lines{{"first"}, {"second"}}));

  // An empty file gives a description with no lines rather than a failure; only a missing file
  // gives an empty optional.
  folder.write("empty.dll", std::string());
  EXPECT_EQ(linesOf(readReportDescription(folder.native("empty.dll"))), Lines());

  EXPECT_FALSE(readReportDescription(folder.native("missing.dll")));
}

}  // namespace
}  // namespace zel::reports
