// Reports of generated DORMEX files of ONK-160С, ONK-160Б and ONK-140М, each made by its description from
// program/ into its template and stored; the stored workbooks read back by openpyxl, and read again after
// LibreOffice Calc has opened and saved them; the cells compared with values taken from the generator's
// own images and ring starts.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <fstream>
#include <map>

#include "formats/codepage.h"
#include "formats/passport.h"
#include "reports/automation/application.h"
#include "reports/core/interpreter.h"
#include "reports/core/renderings.h"
#include "test_support.h"
#include "tools/samplegen/sample_files.h"
#include "workbook_output.h"
#include "workbook_reading.h"

namespace zel::reports::test {
namespace {

using namespace std::chrono;

using Cell = automation::test::ReadCell;

// expectCells checks only the kind of an 'e' cell, the value of an 'n' cell within 1e-9, and the
// exact characters of an 's' cell.
Cell number(double value) { return {'n', value, ""}; }
Cell text(std::string value) { return {'s', 0, std::move(value)}; }
Cell empty() { return {'e', 0, ""}; }

using Expected = std::map<std::string, Cell>;  // "sheet!cell"

// Reads the generated image little-endian: u16 takes the byte at `at` as the low byte and the next
// one as the high byte, and s16 reads the same bits as signed. offsetOf turns a record's slot into
// its byte offset through the ring layout of the image's limiter type.
struct Sample {
  tools::SampleFile file;
  std::uint8_t u8(std::int64_t at) const { return file.image.bytes.at(static_cast<std::size_t>(at)); }
  std::uint16_t u16(std::int64_t at) const { return static_cast<std::uint16_t>(u8(at) | u8(at + 1) << 8); }
  std::int16_t s16(std::int64_t at) const { return static_cast<std::int16_t>(u16(at)); }
  // The good records of ring `id`, oldest first, and where each lies in the image.
  std::vector<tools::SampleRecord> listed(formats::RingId id) const { return file.image.ring(id).listed(); }
  std::int64_t offsetOf(formats::RingId id, const tools::SampleRecord& record) const {
    return formats::findRing(file.image.type, id)->records.offsetOf(record.slot);
  }
};

// Appended, not joined to a literal: GCC 12 at -O3 takes that join for an overlapping copy (a false -Wrestrict).
std::string twoDigits(int value) {
  // Pads a single digit with a zero, so 7 becomes "07" while 12 stays as it is; dateOf passes year
  // % 100 so that only the last two digits are shown.
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(text.begin(), '0');
  return text;
}
std::string dateOf(const tools::Stamp& t) {
  return twoDigits(t.day) + "." + twoDigits(t.month) + "." + twoDigits(t.year % 100);
}
std::string timeOf(const tools::Stamp& t) {
  return twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}
std::string dateTimeOf(const tools::Stamp& t) { return dateOf(t) + " " + timeOf(t); }

// The rows of ring `id` from `firstRow` on (column A of sheet `sheet`): the first and the last good record,
// and the row after the last one empty where the range goes on.
void expectRows(Expected& cells, const Sample& s, formats::RingId id, int sheet, int firstRow, int rangeRows,
                std::string (*columnA)(const tools::Stamp&)) {
  // Only the first and the last good records are checked. With count records from firstRow, the
  // last one is at firstRow + count - 1. For example, 10 records from row 5 end at row 14, and row
  // 15 must be empty when the range is longer than 10 rows.
  const auto rows = s.listed(id);
  const auto count = static_cast<int>(rows.size());
  const std::string a = std::to_string(sheet) + "!A";
  cells[a + std::to_string(firstRow)] = text(columnA(rows.front().stamp));
  cells[a + std::to_string(firstRow + count - 1)] = text(columnA(rows.back().stamp));
  if (count < rangeRows) cells[a + std::to_string(firstRow + count)] = empty();
}

Expected expected160C(const Sample& s) {
  using formats::RingId;
  const auto operative = s.listed(RingId::Operative);
  // The byte offset of the oldest good overload record; B5 and D5 on sheet 2 are read at and after
  // it.
  const std::int64_t overload = s.offsetOf(RingId::Overload, s.listed(RingId::Overload).front());
  Expected cells{
      {"1!B4", text("ОНК-160С")},
      {"1!B5", text(std::to_string(s.file.image.identity.versionByte))},  // a code, formatted as Text
      {"1!B24", number(std::max(s.u16(232518), s.u16(232518 + 332)))},
      {"2!B5", number(s.u16(overload) * 0.01)},
      {"2!D5", number(s.u8(overload + 4))},
      {"3!C5", number(s.s16(s.offsetOf(RingId::Kds, s.listed(RingId::Kds).front())))},
      {"4!G7", number(s.u8(s.offsetOf(RingId::Operative, operative.front()) + 24))},
      {"4!G11", number(s.u8(s.offsetOf(RingId::Operative, operative.at(4)) + 24))},
  };
  expectRows(cells, s, RingId::Overload, 2, 5, 2600, dateOf);
  expectRows(cells, s, RingId::Kds, 3, 5, 150, dateTimeOf);
  expectRows(cells, s, RingId::Operative, 4, 7, 7293, dateTimeOf);
  return cells;
}

Expected expected160B(const Sample& s) {
  using formats::RingId;
  const auto operative = s.listed(RingId::Operative);
  const std::int64_t oldest = s.offsetOf(RingId::Operative, operative.front());
  // This byte of the oldest operative record decides the form of B7: only the two values tested
  // give a date, and every other value gives a time.
  const std::uint8_t kind = s.u8(oldest + 31);
  const tools::Stamp& t = operative.front().stamp;
  Expected cells{
      {"1!B4", text("ОНК-160Б")},
      {"1!B24", number(std::max(s.u16(44), s.u16(44 + 176)))},
      {"2!D5", number(s.u8(s.offsetOf(RingId::Overload, s.listed(RingId::Overload).front()) + 4))},
      {"4!A7", number(0)},
      {"4!B7", text(kind == 0x91 || kind == 0xA0 ? dateOf(t) : timeOf(t))},
      {"4!H7", number(s.u8(oldest + 24))},
      {"4!A" + std::to_string(6 + operative.size()), number(static_cast<double>(operative.size()) - 1)},
  };
  expectRows(cells, s, RingId::Overload, 2, 5, 3200, dateOf);
  // This count tells how many rows of sheet 3 from row 14 are filled. The first value is scaled by
  // 0.01, and below 40 rows the row right after them must be empty; a count of 3 leaves B17 empty.
  const std::uint16_t count = s.u16(262256);
  if (count > 0) cells["3!B14"] = number(s.s16(262258) * 0.01);
  if (count < 40) cells["3!B" + std::to_string(14 + count)] = empty();
  return cells;
}

Expected expected140M(const Sample& s) {
  using formats::RingId;
  const auto operative = s.listed(RingId::Operative);
  Expected cells{
      {"1!B4", text("ОНК-140")},
      {"1!B23", number(std::stod(hexText(s.u8(264000))))},
      {"2!H7", number(s.u8(s.offsetOf(RingId::Operative, operative.front()) + 21))},
  };
  // Unlike dateTimeOf, this sheet shows the full year, not its last two digits.
  expectRows(cells, s, RingId::Operative, 2, 7, 11000, [](const tools::Stamp& t) {
    return twoDigits(t.day) + "." + twoDigits(t.month) + "." + std::to_string(t.year) + " " + timeOf(t);
  });
  return cells;
}

// One line per limiter type: the test name, the sample to generate, the description file under
// ZEL_DESCRIPTIONS, the damage applied to the sample, and the function that derives the expected
// cells from that sample.
struct TypeReport {
  const char* name;
  tools::SampleKind kind;
  const char* description;
  tools::FileDamage damage;
  Expected (*expected)(const Sample&);
};

tools::FileDamage damagedOperativeRecord(std::int32_t record) {
  tools::FileDamage damage;
  damage.operativeRecords = {record};
  return damage;
}

// Built once and used by both the instantiation and SetUpTestSuite, so every parameter name has
// its entry in `made`.
const std::vector<TypeReport>& typeReports() {
  static const std::vector<TypeReport> reports{
      {"Onk160C", tools::SampleKind::Dmx160C, "tq160C.txt", damagedOperativeRecord(4), expected160C},
      {"Onk160B", tools::SampleKind::Dmx160B, "tq160B.txt", {}, expected160B},
      {"Onk140M", tools::SampleKind::Dmx140M, "tq140.txt", {}, expected140M},
  };
  return reports;
}

std::string readText(const std::filesystem::path& path) {
  // Read in binary mode, so the description's line breaks reach the parser unchanged; a file that
  // cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The template that line 0 of the description names, from the program folder; the engine's test
// template (four sheets as well) where the build has not made it.
std::filesystem::path templateFor(const ReportDescription& desc) {
  const std::filesystem::path built = std::filesystem::path(ZEL_PROGRAM_DIR) / desc.field(0, 1);
  return std::filesystem::exists(built) ? built : automation::test::templatePath();
}

// The cells named in `list` ("sheet<TAB>cell" lines), as openpyxl reads them from `workbook`.
std::map<std::string, Cell> readCells(const std::filesystem::path& workbook, const std::filesystem::path& list) {
  return automation::test::readCells(
      automation::test::runReaderScript(ZEL_CELL_READER, {workbook.string(), list.string()}));
}

// Lets GoogleTest print a parameter by its name instead of by its bytes.
void PrintTo(const TypeReport& type, std::ostream* out) { *out << type.name; }

class EndToEnd : public testing::TestWithParam<TypeReport> {
 protected:
  struct Made {
    Expected expected;
    std::map<std::string, Cell> openpyxl;
    std::map<std::string, Cell> libreOffice;
  };

  // Makes the three reports, reads them, has LibreOffice Calc open and save them all in one run, and reads
  // those too.
  static void SetUpTestSuite() {
    // Sets a fixed default locale before any report is made, so QLocale-based formatting does not
    // depend on the machine running the tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    folder = std::make_unique<automation::test::TemporaryFolder>();
    automation::Application::instance().setProgramFolder(folder->path());
    automation::Application::instance().setOpener({});
    std::vector<std::filesystem::path> stored;
    for (const TypeReport& type : typeReports()) {
      const Sample sample{tools::makeSampleFile(type.kind, 11, type.damage)};
      const std::string source = readText(std::filesystem::path(ZEL_DESCRIPTIONS) / type.description);
      // The descriptions are stored as UTF-8 but fromWindows1251 decodes Windows-1251, so the text
      // is converted back first.
      const ReportDescription desc = ReportDescription::fromWindows1251(formats::utf8ToCp1251(source));
      auto workbook = automation::Application::instance().openWorkbook(templateFor(desc), '.');
      WorkbookOutput out(workbook);
      // An ONK-140M image is reported under the ONK-140 type text, which is what expected140M
      // expects in 1!B4.
      const std::string typeText(formats::limiterTypeText(sample.file.image.type == formats::LimiterType::Onk140M
                                                              ? formats::LimiterType::Onk140
                                                              : sample.file.image.type));
      ReportContext context{
          desc, sample.file.bytes, typeText, std::to_string(sample.file.image.identity.versionByte), '.', {}, out};
      // Made the day after the recorder was read.
      const auto& read = sample.file.image.identity.readDate;
      // The read moment is built from year, month, day and hour. localNow always returns one day
      // after it, so clock-based cells stay the same whenever the suite runs.
      const local_seconds readAt = local_days(year(read.year) / read.month / read.day) + hours(read.hour);
      context.localNow = [readAt] { return readAt + days(1); };
      interpretDescription(context);
      const std::filesystem::path path = folder->path() / (std::string(type.name) + ".xlsx");
      // show() gives the saved workbook's path. Renaming it to <name>.xlsx gives the LibreOffice
      // pass a name to find each converted copy by.
      std::filesystem::rename(workbook->show(), path);
      stored.push_back(path);

      Made& m = made[type.name];
      m.expected = type.expected(sample);
      const auto list = folder->path() / (std::string(type.name) + ".cells");
      std::ofstream cells(list);
      // Turns each "sheet!cell" key into the reader's "sheet<TAB>cell" line, so "2!B5" becomes
      // "2\tB5".
      for (const auto& [name, cell] : m.expected)
        cells << name.substr(0, name.find('!')) << '\t' << name.substr(name.find('!') + 1) << '\n';
      cells.close();
      m.openpyxl = readCells(path, list);
    }
    // Without LibreOffice the libreOffice maps stay empty, and LibreOfficeReadsTheGeneratorsValues
    // skips.
    if (!automation::test::libreOfficeInstalled()) return;
    const auto resaved = folder->path() / "resaved";
    // All stored reports go through one conversion into `resaved`, using a profile folder inside
    // the temporary folder.
    automation::test::convertWithLibreOffice(stored, "xlsx", resaved, folder->path() / "profile");
    for (const TypeReport& type : typeReports()) {
      const auto path = resaved / (std::string(type.name) + ".xlsx");
      // A report that was not converted keeps an empty map, which makes its LibreOffice test skip.
      if (std::filesystem::exists(path))
        made[type.name].libreOffice = readCells(path, folder->path() / (std::string(type.name) + ".cells"));
    }
  }

  static void TearDownTestSuite() { folder.reset(); }

  static void expectCells(const std::map<std::string, Cell>& read, const Expected& expected, const char* reader) {
    for (const auto& [name, cell] : expected) {
      const auto it = read.find(name);
      // ASSERT ends only this helper, so the first cell the reader missed stops the check of the
      // remaining cells.
      ASSERT_NE(it, read.end()) << reader << " did not read " << name;
      EXPECT_EQ(it->second.kind, cell.kind) << reader << " " << name << ": " << it->second.text;
      if (cell.kind == 'n') {
        EXPECT_NEAR(it->second.number, cell.number, 1e-9) << reader << " " << name;
      } else if (cell.kind == 's') {
        EXPECT_EQ(it->second.text, cell.text) << reader << " " << name;
      }
    }
  }

  // Shared by all parameter instances and filled once in SetUpTestSuite; each TEST_P only looks up
  // its own name.
  static inline std::unique_ptr<automation::test::TemporaryFolder> folder;
  static inline std::map<std::string, Made> made;
};

TEST_P(EndToEnd, OpenpyxlReadsTheGeneratorsValues) {
  const Made& m = made.at(GetParam().name);
  expectCells(m.openpyxl, m.expected, "openpyxl");
}

TEST_P(EndToEnd, LibreOfficeReadsTheGeneratorsValues) {
  const Made& m = made.at(GetParam().name);
  if (m.libreOffice.empty()) GTEST_SKIP() << "LibreOffice Calc (soffice) did not convert the report";
  expectCells(m.libreOffice, m.expected, "LibreOffice");
}

INSTANTIATE_TEST_SUITE_P(Types, EndToEnd, testing::ValuesIn(typeReports()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zel::reports::test
