// The reports of the sample files in the program folder, as the crane's owner receives them: built by the
// workers from the program folder's descriptions and templates, then read back by openpyxl. No cell holds a
// word of a template source, no fractional number is shown in the General format with all its digits,
// identification codes are stored as the texts the file holds (leading zeros kept), the first sheet's texts fit
// their cells, every long sheet repeats its header rows on each printed page and prints on A4 with its footer.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "formats/codepage.h"
#include "report_worker_fixture.h"
#include "reports/excel_command.h"
#include "reports/workers/VKD_T140ToExcel.h"
#include "reports/workers/VKD_TOHKToExcel.h"
#include "test_support.h"

namespace zel::reports {
namespace {

namespace fs = std::filesystem;
using automation::test::readFile;
using automation::test::shellQuote;
using test::ProgramFolder;
using test::RecordingWindow;
using test::runToEnd;

const fs::path kProgram = ZEL_PROGRAM_DIR;

// The words that only template sources hold: instruction words, style flags and the sources' style names.
std::string templateKeywords() {
  std::string words =
      "style sheet column row cell merge freeze print portrait landscape bold center right border "
      "wrap grey\n";
  for (const auto& entry : fs::directory_iterator(fs::path(ZEL_PROGRAM_SOURCES) / "templates")) {
    std::istringstream source(readFile(entry.path()));
    for (std::string line; std::getline(source, line);) {
      if (!line.starts_with("style\t")) continue;
      const std::size_t end = line.find('\t', 6);
      words += line.substr(6, end - 6) + "\n";
    }
  }
  return words;
}

// A text field of the file: its bytes up to the first NUL or its width, Windows-1251.
std::string fieldText(const std::string& bytes, std::size_t offset, std::size_t width) {
  std::string field = bytes.substr(offset, width);
  field = field.substr(0, field.find('\0'));
  return formats::cp1251ToUtf8(field);
}

// Bytes as a "Hex" item without separators shows them: the last byte first, two digits each.
std::string hexCode(const std::string& bytes, std::size_t offset, std::size_t width) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = width; i-- > 0;) {
    const auto byte = static_cast<unsigned char>(bytes.at(offset + i));
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

struct Report {
  fs::path workbook;
  std::vector<std::string> codes;  // "SHEET!CELL=TEXT"
};

void addCode(std::vector<std::string>& codes, const std::string& place, const std::string& text) {
  if (!text.empty()) codes.push_back(std::string(place).append("=").append(text));
}

fs::path onlyStoredReport(const ProgramFolder& folder) {
  std::vector<fs::path> stored;
  for (const auto& entry : fs::directory_iterator(folder.reports())) stored.push_back(entry.path());
  EXPECT_EQ(stored.size(), 1u);
  return stored.empty() ? fs::path() : stored.front();
}

Report onk140Report(const ProgramFolder& folder, const fs::path& file) {
  RecordingWindow window;
  runToEnd(new T140ToExcel(
      window, {QString::fromStdString(file.string()), QString::fromStdString(kProgram.string()), {}, '.'}));
  const std::string bytes = readFile(file);
  Report report{onlyStoredReport(folder), {}};
  addCode(report.codes, "1!I6", fieldText(bytes, 0x14, 20));   // crane serial number
  addCode(report.codes, "1!I12", fieldText(bytes, 0x3C, 20));  // limiter serial number
  return report;
}

Report dormexReport(const ProgramFolder& folder, const fs::path& file) {
  const QString native = QString::fromStdString(file.string());
  const QString program = QString::fromStdString(kProgram.string());
  const auto lines = readDormexIdentification(native);
  if (!lines) {
    ADD_FAILURE() << file;
    return {};
  }
  RecordingWindow window;
  runToEnd(new TOHKToExcel(window, {native, program, *lines, '.'}));
  Report report{onlyStoredReport(folder), {}};
  // Version, limiter serial, crane serial, registration number, classification group, certificate number.
  const std::pair<const char*, int> codes[] = {{"1!B5", 1},  {"1!B7", 3},  {"1!B10", 6},
                                               {"1!B11", 7}, {"1!B13", 9}, {"1!B18", 14}};
  for (const auto& [place, line] : codes) addCode(report.codes, place, lines->value(line).toStdString());
  if (lines->value(0) == QStringLiteral("ОНК-160М")) {
    const std::string bytes = readFile(file);
    addCode(report.codes, "1!B23", hexCode(bytes, 0x0, 4));  // the serial numbers in the recorder's memory
    addCode(report.codes, "1!B26", hexCode(bytes, 0xE, 4));
  }
  return report;
}

class CustomerReport : public testing::TestWithParam<const char*> {};

TEST_P(CustomerReport, ShowsAndPrintsAsDesigned) {
  const fs::path sample = kProgram / fs::u8path("Файлы") / fs::u8path(GetParam());
  ASSERT_TRUE(fs::exists(sample)) << sample;
  ProgramFolder folder;
  const Report report = sample.extension() == ".bin" ? onk140Report(folder, sample) : dormexReport(folder, sample);
  ASSERT_FALSE(report.workbook.empty());
  std::ofstream(folder.path() / "keywords.txt") << templateKeywords();
  std::string command = shellQuote(ZEL_PYTHON3) + " " + shellQuote(ZEL_REPORT_CHECK) + " " +
                        shellQuote(report.workbook.string()) + " " +
                        shellQuote((folder.path() / "keywords.txt").string());
  for (const std::string& code : report.codes) command.append(" ").append(shellQuote(code));
  std::string faults;
  automation::test::run(command + " 2>&1", &faults);
  EXPECT_EQ(faults, "");
  EXPECT_GE(report.codes.size(), 2u);
}

// Test names in ASCII, from the sample names.
std::string sampleTestName(const testing::TestParamInfo<const char*>& info) {
  const char* names[] = {"Onk140Bin", "Onk140M", "Onk160C", "Onk160M", "Onk160B"};
  return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(SampleFiles, CustomerReport,
                         testing::Values("ОНК-140.bin", "ОНК-140М.dmx", "ОНК-160С.dmx", "ОНК-160М.dmx", "ОНК-160Б.dmx"),
                         sampleTestName);

}  // namespace
}  // namespace zel::reports
