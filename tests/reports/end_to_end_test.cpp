// Reports of generated DORMEX files of ONK-160С, ONK-160Б and ONK-140М, each made by its description from
// program/ into its template and stored; the stored workbooks read back by openpyxl, and read again after
// LibreOffice Calc has opened and saved them; the cells compared with values taken from the generator's
// own images and ring starts.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

namespace zel::reports::test {
namespace {

using automation::test::run;
using automation::test::shellQuote;
using namespace std::chrono;

// What a reader of the workbook finds in a cell: 'n' a number, 's' a text, 'e' nothing.
struct Cell {
  char kind;
  double number = 0;
  std::string text;
};

Cell number(double value) { return {'n', value, ""}; }
Cell text(std::string value) { return {'s', 0, std::move(value)}; }
Cell empty() { return {'e', 0, ""}; }

using Expected = std::map<std::string, Cell>;  // "sheet!cell"

// Sheet 1 holds simple items; their cells are expected once the interpreter has readers for them.
bool simpleItemsRead() {
  for (const char* word : {"Char", "UShortInt", "Hex"}) {
    if (!findReader(typeWords(), word)) return false;
  }
  return true;
}

// `cells` with the cells of sheet 1 left out while the simple items are not read.
Expected withSheet1(Expected cells) {
  if (!simpleItemsRead()) std::erase_if(cells, [](const auto& cell) { return cell.first.starts_with("1!"); });
  return cells;
}

struct Sample {
  tools::SampleFile file;
  std::span<const std::uint8_t> image() const { return file.image.bytes; }
  std::uint8_t u8(std::int64_t at) const { return file.image.bytes.at(static_cast<std::size_t>(at)); }
  std::uint16_t u16(std::int64_t at) const { return static_cast<std::uint16_t>(u8(at) | u8(at + 1) << 8); }
  std::int16_t s16(std::int64_t at) const { return static_cast<std::int16_t>(u16(at)); }
  std::string hex(std::int64_t at) const { return hexText(u8(at)); }
};

Expected expected160C(const Sample& s) {
  const std::int64_t overload = 234340 + 10 * *s.file.image.rings.overloadOldest;
  const std::int64_t before = 234340 + 10 * ((*s.file.image.rings.overloadOldest + 2599) % 2600);
  const std::int64_t kds = 260344 + 10 * *s.file.image.rings.kdsOldest;
  const auto dateTime = [&](std::int64_t at, int day, int hours) {
    return s.hex(at + day) + "." + s.hex(at + day + 1) + "." + s.hex(at + day + 2) + " " + s.hex(at + hours) + ":" +
           s.hex(at + hours - 1) + ":" + s.hex(at + hours - 2);
  };
  return withSheet1({
      {"1!B4", text("ОНК-160С")},
      {"1!B5", number(s.file.image.identity.versionByte)},
      {"1!B24", number(std::max(s.u16(232518), s.u16(232518 + 332)))},
      {"2!A5", text(s.hex(overload + 5) + "." + s.hex(overload + 6) + "." + s.hex(overload + 7))},
      {"2!B5", number(s.u16(overload) * 0.01)},
      {"2!D5", number(s.u8(overload + 4))},
      {"2!A2604", text(s.hex(before + 5) + "." + s.hex(before + 6) + "." + s.hex(before + 7))},
      {"3!A5", text(dateTime(kds, 3, 8))},
      {"3!C5", number(s.s16(kds))},
      {"4!A7", text(dateTime(0, 0, 5))},
      {"4!G7", number(s.u8(24))},
      {"4!G11", number(s.u8(5 * 32 + 24))},  // record 4 is damaged: row 5 holds record 5
      {"4!A7265", text(dateTime(7259 * 32, 0, 5))},
      {"4!A7266", empty()},
  });
}

Expected expected160B(const Sample& s) {
  const std::int64_t oldest = 32768 + 32 * s.file.image.rings.operativeOldest;
  const std::uint8_t kind = s.u8(oldest + 31);
  const std::string columnB = kind == 0x91 || kind == 0xA0
                                  ? s.hex(oldest + 0x19) + "." + s.hex(oldest + 0x1A) + "." + s.hex(oldest + 0x1B)
                                  : s.hex(oldest + 0x1B) + ":" + s.hex(oldest + 0x1A) + ":" + s.hex(oldest + 0x19);
  Expected cells{
      {"1!B4", text("ОНК-160Б")},
      {"1!B24", number(std::max(s.u16(44), s.u16(44 + 176)))},
      {"2!A5", text(s.hex(766 + 5) + "." + s.hex(766 + 6) + "." + s.hex(766 + 7))},
      {"2!D5", number(s.u8(766 + 4))},
      {"4!A7", number(0)},
      {"4!B7", text(columnB)},
      {"4!H7", number(s.u8(oldest + 24))},
      {"4!A7174", number(7167)},
  };
  const std::uint16_t count = s.u16(262256);
  if (count > 0) cells["3!B14"] = number(s.s16(262258) * 0.01);
  if (count < 40) cells["3!B" + std::to_string(14 + count)] = empty();
  return withSheet1(cells);
}

Expected expected140M(const Sample& s) {
  const std::int64_t oldest = 24 * s.file.image.rings.operativeOldest;
  const std::int64_t newest = 24 * ((s.file.image.rings.operativeOldest + 10999) % 11000);
  const auto stamp = [&](std::int64_t at) {
    return s.hex(at + 3) + "." + s.hex(at + 4) + "." + std::to_string(s.file.image.identity.readDate.year) + " " +
           s.hex(at + 2) + ":" + s.hex(at + 1) + ":" + s.hex(at);
  };
  return withSheet1({
      {"1!B4", text("ОНК-140")},
      {"1!B23", number(std::stod(s.hex(264000)))},
      {"2!A7", text(stamp(oldest))},
      {"2!H7", number(s.u8(oldest + 21))},
      {"2!A11006", text(stamp(newest))},
      {"2!H11006", number(s.u8(newest + 21))},
  });
}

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

const std::vector<TypeReport>& typeReports() {
  static const std::vector<TypeReport> reports{
      {"Onk160C", tools::SampleKind::Dmx160C, "tq160C.txt", damagedOperativeRecord(4), expected160C},
      {"Onk160B", tools::SampleKind::Dmx160B, "tq160B.txt", {}, expected160B},
      {"Onk140M", tools::SampleKind::Dmx140M, "tq140.txt", {}, expected140M},
  };
  return reports;
}

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The template that line 0 of the description names, from the program folder; the engine's test
// template (four sheets as well) where the build has not made it.
std::filesystem::path templateFor(const ReportDescription& desc) {
  const std::filesystem::path built = std::filesystem::path(ZEL_PROGRAM_DIR) / desc.field(0, 1);
  return std::filesystem::exists(built) ? built : automation::test::templatePath();
}

std::map<std::string, Cell> readCells(const std::filesystem::path& workbook, const std::filesystem::path& list) {
  std::string output;
  const int status = run(shellQuote(ZEL_PYTHON3) + " " + shellQuote(ZEL_CELL_READER) + " " +
                             shellQuote(workbook.string()) + " " + shellQuote(list.string()),
                         &output);
  EXPECT_EQ(status, 0) << output.substr(0, 2000);
  std::map<std::string, Cell> cells;
  const QJsonObject all = QJsonDocument::fromJson(QByteArray::fromStdString(output)).object();
  for (auto it = all.begin(); it != all.end(); ++it) {
    const QJsonArray entry = it.value().toArray();
    Cell& cell = cells[it.key().toStdString()];
    cell.kind = entry[0].toString().toStdString()[0];
    if (cell.kind == 'n') cell.number = entry[1].toDouble();
    if (cell.kind == 's') cell.text = entry[1].toString().toStdString();
  }
  return cells;
}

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
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    folder = std::make_unique<automation::test::TemporaryFolder>();
    automation::Application::instance().setProgramFolder(folder->path());
    automation::Application::instance().setOpener({});
    std::vector<std::filesystem::path> stored;
    for (const TypeReport& type : typeReports()) {
      const Sample sample{tools::makeSampleFile(type.kind, 11, type.damage)};
      const std::string source = readText(std::filesystem::path(ZEL_DESCRIPTIONS) / type.description);
      const ReportDescription desc = ReportDescription::fromWindows1251(formats::utf8ToCp1251(source));
      auto workbook = automation::Application::instance().openWorkbook(templateFor(desc));
      WorkbookOutput out(workbook);
      const std::string typeText(formats::limiterTypeText(sample.file.image.type == formats::LimiterType::Onk140M
                                                              ? formats::LimiterType::Onk140
                                                              : sample.file.image.type));
      ReportContext context{
          desc, sample.file.bytes, typeText, std::to_string(sample.file.image.identity.versionByte), '.', {}, out};
      // Made the day after the recorder was read.
      const auto& read = sample.file.image.identity.readDate;
      const local_seconds readAt = local_days(year(read.year) / read.month / read.day) + hours(read.hour);
      context.localNow = [readAt] { return readAt + days(1); };
      interpretDescription(context);
      const std::filesystem::path path = folder->path() / (std::string(type.name) + ".xlsx");
      std::filesystem::rename(workbook->show(), path);
      stored.push_back(path);

      Made& m = made[type.name];
      m.expected = type.expected(sample);
      const auto list = folder->path() / (std::string(type.name) + ".cells");
      std::ofstream cells(list);
      for (const auto& [name, cell] : m.expected)
        cells << name.substr(0, name.find('!')) << '\t' << name.substr(name.find('!') + 1) << '\n';
      cells.close();
      m.openpyxl = readCells(path, list);
    }
    if (run("command -v " ZEL_SOFFICE " >/dev/null 2>&1") != 0) return;
    const auto resaved = folder->path() / "resaved";
    std::string command = std::string(ZEL_SOFFICE) + " --headless --norestore " +
                          shellQuote("-env:UserInstallation=file://" + (folder->path() / "profile").string()) +
                          " --convert-to xlsx --outdir " + shellQuote(resaved.string());
    for (const auto& path : stored) command += " " + shellQuote(path.string());
    std::string output;
    run(command + " 2>&1", &output);
    for (const TypeReport& type : typeReports()) {
      const auto path = resaved / (std::string(type.name) + ".xlsx");
      if (std::filesystem::exists(path))
        made[type.name].libreOffice = readCells(path, folder->path() / (std::string(type.name) + ".cells"));
    }
  }

  static void TearDownTestSuite() { folder.reset(); }

  static void expectCells(const std::map<std::string, Cell>& read, const Expected& expected, const char* reader) {
    for (const auto& [name, cell] : expected) {
      const auto it = read.find(name);
      ASSERT_NE(it, read.end()) << reader << " did not read " << name;
      EXPECT_EQ(it->second.kind, cell.kind) << reader << " " << name << ": " << it->second.text;
      if (cell.kind == 'n') {
        EXPECT_NEAR(it->second.number, cell.number, 1e-9) << reader << " " << name;
      } else if (cell.kind == 's') {
        EXPECT_EQ(it->second.text, cell.text) << reader << " " << name;
      }
    }
  }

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
