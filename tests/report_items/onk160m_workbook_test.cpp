// The ONK-160М report end to end: a generated reader-device image saved as a DORMEX file by the Save
// command's own writer, the report built from the file by the description interpreter into the report
// template and stored, and the stored workbook read back twice: by openpyxl, and by openpyxl after
// LibreOffice Calc (headless) has opened and saved it again. Both readings must hold the values worked
// out from the generator's identification and its own list of the records it wrote.

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/logic/recorder_saver.h"
#include "formats/codepage.h"
#include "reports/automation/application.h"
#include "reports/automation/cell_ref.h"
#include "reports/automation/number_text.h"
#include "reports/core/interpreter.h"
#include "test_support.h"
#include "tests/report_items/onk160m_expected.h"
#include "tests/reports/workbook_output.h"
#include "workbook_reading.h"

namespace zel::reports {
namespace {

using Cell = automation::test::ReadCell;
using Sheet = automation::test::ReadCells;

// Runs the openpyxl reader script on the stored workbook and turns each entry of its "sheets"
// array into a map of cells, in the order the script gives them. The tests reach sheets by
// position (0, 1, 2), so that order matters.
std::vector<Sheet> readWithOpenpyxl(const std::filesystem::path& path) {
  std::vector<Sheet> sheets;
  const QJsonObject document = automation::test::runReaderScript(ZEL_OPENPYXL_READER, {path.string()});
  for (const QJsonValue sheet : document["sheets"].toArray())
    sheets.push_back(automation::test::readCells(sheet.toObject()["cells"].toObject()));
  return sheets;
}

// A text that reads as a number is stored as the number, as a spreadsheet takes typed input.
void expectCell(const Sheet& sheet, const std::string& name, const automation::Value& expected,
                const std::string& reader) {
  // A cell the reader did not report counts as a default Cell. A missing cell therefore passes
  // only where an empty value is expected.
  const auto it = sheet.find(name);
  const Cell actual = it == sheet.end() ? Cell{} : it->second;
  std::optional<double> number;
  // An expected text that parses as a number, with "." as the separator, is checked as that number
  // rather than as text.
  if (const double* n = expected.number()) number = *n;
  if (const std::string* text = expected.text()) number = automation::numberFromText(*text, ".");
  if (number) {
    EXPECT_EQ(actual.kind, 'n') << reader << " " << name << " holds '" << actual.text << "'";
    // The tolerance scales with the size of the value and is never below 1e-9. For example,
    // 32767.5 allows a difference of about 3.3e-5.
    EXPECT_NEAR(actual.number, *number, 1e-9 * std::max(1.0, std::fabs(*number))) << reader << " " << name;
  } else if (expected.text() && !expected.text()->empty()) {
    EXPECT_EQ(actual.kind, 's') << reader << " " << name;
    EXPECT_EQ(actual.text, *expected.text()) << reader << " " << name;
  } else {
    // An empty expected value accepts any cell that is not a number and reads as "", including a
    // missing one.
    EXPECT_NE(actual.kind, 'n') << reader << " " << name;
    EXPECT_EQ(actual.text, "") << reader << " " << name;
  }
}

// Writes the stamp as day.month.year hour:minute:second, each part through twoDigits. The year is
// taken modulo 100, so 2012 gives 12.
std::string stampText(const tools::Stamp& s) {
  using test::twoDigits;
  return twoDigits(s.day) + "." + twoDigits(s.month) + "." + twoDigits(s.year % 100) + " " + twoDigits(s.hour) + ":" +
         twoDigits(s.minute) + ":" + twoDigits(s.second);
}

class Onk160MWorkbook : public ::testing::Test {
 protected:
  // Runs once for all tests. Without openpyxl it returns before doing anything, so `readings`
  // stays empty and SetUp skips every test. The order is fixed: generate the image, build its
  // passport lines, write the DORMEX file, read those bytes back, interpret the description into
  // the template workbook, store it, then read it with each reader.
  static void SetUpTestSuite() {
    if (!automation::test::openpyxlInstalled()) return;
    // Fixes the default locale, so that any locale-dependent formatting does not follow the
    // machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    folder = new automation::test::TemporaryFolder;
    sample = new tools::SampleFile(tools::makeSampleFile(tools::SampleKind::Zel160M, 2160));
    lines = tools::passportLines(formats::LimiterType::Onk160M, sample->image.identity, sample->image.bytes);

    // Saved as DORMEX by the Save command's writer.
    QStringList texts;
    for (const std::string& line : lines) texts << QString::fromStdString(line);
    app::putDormexLines(texts, formats::LimiterType::Onk160M, sample->image.bytes);
    const std::vector<std::uint8_t> dormex =
        app::recorderFileBytes(formats::RecorderFormat::DmxFile, sample->image.bytes, texts);
    const auto dmx = folder->path() / "crane.dmx";
    automation::test::writeFile(dmx, std::string(dormex.begin(), dormex.end()));

    // The report of that file.
    const std::string fileText = automation::test::readFile(dmx);
    // The expected values are later worked out from the bytes actually stored on disk. This buffer
    // is kept for the whole suite because ringRows and the tests build Onk160MExpected from it.
    file = new std::vector<std::uint8_t>(fileText.begin(), fileText.end());
    std::ifstream in(ZEL_DESCRIPTION_160M, std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const ReportDescription desc = ReportDescription::fromWindows1251(formats::utf8ToCp1251(source));
    automation::Application::instance().setProgramFolder(folder->path());
    automation::Application::instance().setOpener({});
    auto workbook = automation::Application::instance().openWorkbook(automation::test::templatePath(), '.');
    test::WorkbookOutput out(workbook);
    // The type name and the device byte come from the passport lines, and '.' is the decimal
    // separator.
    ReportContext context{desc, *file, lines[formats::plTypeName], lines[formats::plDeviceByte], '.', {}, out};
    interpretDescription(context);
    // show() stores the workbook and returns the path it was stored under.
    const std::filesystem::path stored = workbook->show();
    readings["openpyxl"] = readWithOpenpyxl(stored);

    // Calc's copy goes into the "calc" subfolder under the same file name, using a private profile
    // folder. It is then read with openpyxl like the first reading.
    if (automation::test::libreOfficeInstalled()) {
      const auto out = folder->path() / "calc";
      automation::test::convertWithLibreOffice({stored}, "xlsx", out, folder->path() / "profile");
      readings["LibreOffice Calc"] = readWithOpenpyxl(out / stored.filename());
    }
  }

  // If openpyxl is missing, these pointers stay null, and deleting null does nothing.
  static void TearDownTestSuite() {
    delete file;
    delete sample;
    delete folder;
  }

  // Every test indexes sheets 0 to 2, so each reading must hold at least three sheets before any
  // test runs.
  void SetUp() override {
    if (readings.empty()) GTEST_SKIP() << "python3-openpyxl is not installed";
    for (const auto& [reader, sheets] : readings) ASSERT_GE(sheets.size(), 3u) << reader;
  }

  // The rows of ring `id`: the records the generator lists as good, oldest first; the date from its stamp.
  static std::vector<test::Row> ringRows(formats::RingId id) {
    // Built from the stored file bytes and the generator's identity, the same way the first test
    // builds it.
    const test::Onk160MExpected expected{*file, sample->image.identity, '.'};
    std::vector<std::int32_t> recordSlots;
    std::vector<std::string> stamps;
    for (const tools::SampleRecord& record : sample->image.ring(id).listed()) {
      recordSlots.push_back(record.slot);
      stamps.push_back(stampText(record.stamp));
    }
    // The expected rows come from the file's slots. Column 0 is then replaced, row by row, with
    // the stamp of the listed record at the same position.
    std::vector<test::Row> rows = expected.rows(id, recordSlots);
    for (std::size_t r = 0; r < rows.size(); ++r) rows[r][0] = stamps[r];
    return rows;
  }

  // Data rows start at sheet row 5 (zero-based row 4, hence cellName({r + 4, c})), and lastRow is
  // the last sheet row of the table. For example, overload has lastRow 104, so 104 - 4 = 100 rows,
  // and that must equal the ring's record count.
  static void expectRing(formats::RingId id, std::size_t sheet, std::uint32_t lastRow) {
    const std::vector<test::Row> rows = ringRows(id);
    const auto records =
        static_cast<std::uint32_t>(formats::findRing(formats::LimiterType::Onk160M, id)->records.count);
    EXPECT_EQ(lastRow - 4, records);
    for (const auto& [reader, sheets] : readings) {
      for (std::uint32_t r = 0; r < records; ++r) {
        for (std::uint32_t c = 0; c < rows.front().size(); ++c) {
          const std::string name = automation::cellName({r + 4, c});
          // Rows past the listed records must read as empty in every column.
          expectCell(sheets[sheet], name, r < rows.size() ? rows[r][c] : std::string(), reader);
        }
      }
    }
  }

  // Shared by all tests. The pointers are filled in SetUpTestSuite and freed in TearDownTestSuite.
  static inline automation::test::TemporaryFolder* folder = nullptr;
  static inline tools::SampleFile* sample = nullptr;
  static inline std::vector<std::uint8_t>* file = nullptr;
  static inline formats::PassportLines lines;
  // Maps the reader's name to its sheets. "LibreOffice Calc" appears only when Calc is installed.
  static inline std::map<std::string, std::vector<Sheet>> readings;
};

TEST_F(Onk160MWorkbook, SheetOneHoldsTheIdentificationAndTheLongTermValues) {
  const test::Onk160MExpected expected{*file, sample->image.identity, '.'};
  // sheet1 gives pairs of cell name and expected value, and each pair is checked in every reading.
  for (const auto& [name, value] : expected.sheet1(lines)) {
    for (const auto& [reader, sheets] : readings) expectCell(sheets[0], name, value, reader);
  }
}

TEST_F(Onk160MWorkbook, SheetTwoListsTheOverloadRecordsTheGeneratorWrote) {
  expectRing(formats::RingId::Overload, 1, 104);
}

TEST_F(Onk160MWorkbook, SheetThreeListsTheOperativeRecordsTheGeneratorWrote) {
  expectRing(formats::RingId::Operative, 2, 2052);
}

TEST_F(Onk160MWorkbook, LibreOfficeCalcReadsTheWorkbook) {
  if (!automation::test::libreOfficeInstalled()) GTEST_SKIP() << "LibreOffice Calc is not installed";
  ASSERT_TRUE(readings.contains("LibreOffice Calc"));
  for (const auto& [reader, sheets] : readings) {
    // at() requires A5 to exist. It must stay a text cell holding the stamp of the oldest listed
    // operative record, and B4 on sheet 1 must hold the type name, in both readings.
    EXPECT_EQ(sheets[2].at("A5").kind, 's') << reader;
    EXPECT_EQ(sheets[2].at("A5").text, stampText(sample->image.ring(formats::RingId::Operative).listed().front().stamp))
        << reader;
    EXPECT_EQ(sheets[0].at("B4").text, "ОНК-160М") << reader;
  }
}

}  // namespace
}  // namespace zel::reports
