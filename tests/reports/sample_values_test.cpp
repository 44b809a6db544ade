// The reports of the sample folder's files show what a crane's recorder would: every boom angle, length,
// radius, mass, rated load, load in percent, wind speed and tilt that a record table shows lies in the range
// such a value has on a working crane, no radius is longer than its boom, no load is held out further than a
// crane's load moment allows, and a total of lifted loads is one that a crane's working life gathers. The values are
// read as the reports write them, through the program's descriptions and the ONK-140 report.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "formats/codepage.h"
#include "formats/passport.h"
#include "recording_output.h"
#include "reports/automation/cell_ref.h"
#include "reports/automation/number_text.h"
#include "reports/core/interpreter.h"
#include "reports/core/onk140_report.h"
#include "tools/samplegen/sample_files.h"

namespace zel::reports::test {
namespace {

using formats::LimiterType;
using tools::SampleKind;

struct Quantity {
  const char* name;
  double lowest, highest;
};

constexpr Quantity kBoomAngle{"boom angle, degrees", 0, 90};
constexpr Quantity kSlewAngle{"slewing angle, degrees", -180, 180};
constexpr Quantity kBoomLength{"boom length, m", 5, 60};
constexpr Quantity kRadius{"radius, m", 1, 60};
constexpr Quantity kMass{"load on the hook, t", 0, 100};
constexpr Quantity kCapacity{"rated load, t", 0.5, 100};
constexpr Quantity kLoad{"crane load, %", 0, 150};
constexpr Quantity kWind{"wind speed, m/s", 0, 30};
constexpr Quantity kTilt{"tilt, degrees", -10, 10};
constexpr Quantity kTiltTenths{"tilt, 0.1 degree", -100, 100};
constexpr Quantity kTotalMass{"total mass lifted, t", 0, 200000};

// A column of a record table: its letter and what it shows.
struct Column {
  const char* letter;
  Quantity quantity;
};

// A record table of a report: the sheet and the first cell it is written from, its columns of readings, and
// the columns of the radius, the boom length and the load on the hook where it shows them.
struct Table {
  int sheet;
  const char* from;
  std::vector<Column> columns;
  const char* radius = nullptr;
  const char* length = nullptr;
  const char* mass = nullptr;
};

// The most a mobile crane of some 25 t holds out: the load on the hook times the radius, in t·m.
constexpr double kLoadMoment = 150;

struct TypeTables {
  LimiterType type;
  const char* description;  // none: the ONK-140 report of a ".bin" file
  SampleKind reportedKind;  // the kind the report is made from: a DORMEX file, or the ".bin" file
  std::vector<Table> tables;
  std::vector<std::pair<const char*, Quantity>> firstSheet{};  // cells of sheet 1 and what they show
};

const std::vector<TypeTables>& typeTables() {
  static const std::vector<TypeTables> types{
      {LimiterType::Onk140,
       nullptr,
       SampleKind::Bin140Win,
       {{2,
         "A7",
         {{"C", kRadius},
          {"D", kBoomAngle},
          {"E", kBoomLength},
          {"F", kCapacity},
          {"G", kMass},
          {"H", kWind},
          {"I", kLoad}},
         "C",
         "E",
         "G"}}},
      {LimiterType::Onk140M,
       "tq140.txt",
       SampleKind::Dmx140M,
       {{2,
         "A7",
         {{"B", kRadius},
          {"C", kBoomAngle},
          {"D", kBoomLength},
          {"E", kCapacity},
          {"F", kMass},
          {"G", kWind},
          {"H", kLoad}},
         "B",
         "D",
         "F"}}},
      {LimiterType::Onk160C,
       "tq160C.txt",
       SampleKind::Dmx160C,
       {{2, "A5", {{"B", kMass}, {"C", kRadius}, {"D", kLoad}}, "C", nullptr, "B"},
        {4,
         "A7",
         {{"B", kRadius},
          {"C", kMass},
          {"D", kCapacity},
          {"E", kBoomAngle},
          {"F", kBoomLength},
          {"G", kLoad},
          {"H", kWind},
          {"J", kTilt}},
         "B",
         "F",
         "C"}}},
      {LimiterType::Onk160M,
       "tq160M.txt",
       SampleKind::Dmx160M,
       {{2, "A5", {{"B", kMass}, {"C", kCapacity}, {"D", kRadius}, {"E", kLoad}}, "D", nullptr, "B"},
        {3,
         "A5",
         {{"B", kRadius}, {"C", kMass}, {"D", kCapacity}, {"E", kLoad}, {"F", kBoomLength}, {"G", kBoomAngle}},
         "B",
         "F",
         "C"}},
       {{"B34", kTotalMass}}},
      {LimiterType::Onk160B,
       "tq160B.txt",
       SampleKind::Dmx160B,
       {{2, "A5", {{"B", kMass}, {"C", kRadius}, {"D", kLoad}}, "C", nullptr, "B"},
        {3, "B14", {{"B", kSlewAngle}, {"C", kRadius}}},
        {3, "F14", {{"F", kSlewAngle}, {"G", kRadius}}},
        {3, "J14", {{"J", kSlewAngle}, {"K", kRadius}}},
        {3, "N14", {{"N", kSlewAngle}, {"O", kRadius}}},
        {4,
         "A7",
         {{"C", kRadius},
          {"D", kBoomLength},
          {"E", kBoomAngle},
          {"F", kTiltTenths},
          {"G", kWind},
          {"H", kLoad},
          {"I", kCapacity},
          {"J", kMass}},
         "C",
         "D",
         "J"}}},
  };
  return types;
}

const TypeTables& tablesOf(LimiterType type) {
  for (const TypeTables& t : typeTables()) {
    if (t.type == type) return t;
  }
  throw std::invalid_argument("no tables for the type");
}

// The report's writes by sheet and first cell; a single value as an array of one.
using Written = std::map<std::pair<int, std::string>, automation::ValueArray>;

Written rangeWrites(const RecordingOutput& out) {
  Written written;
  int sheet = 1;
  for (const Recorded& event : out.events) {
    if (event.kind == Recorded::Kind::Sheet) sheet = event.number;
    if (event.kind == Recorded::Kind::Cells) written.insert_or_assign({sheet, event.from}, event.values);
    if (event.kind == Recorded::Kind::Cell) {
      automation::ValueArray one(1, 1);
      one.at(0, 0) = event.value;
      written.insert_or_assign({sheet, event.from}, std::move(one));
    }
  }
  return written;
}

// The report of a sample as its reader receives it, and the recorder version it names.
struct Report {
  Written written;
  std::string version;
};

Report reportOf(const TypeTables& type, const tools::SampleFolderEntry& entry) {
  const tools::SampleFile file = tools::makeSampleFile(type.reportedKind, entry.seed, entry.damage);
  RecordingOutput out;
  if (type.description == nullptr) {
    LoadOperativeInfo(file.bytes, '.', out);
    return {rangeWrites(out), {}};
  }
  std::ifstream source(std::filesystem::path(ZEL_DESCRIPTIONS) / type.description, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>()};
  const ReportDescription desc = ReportDescription::fromWindows1251(formats::utf8ToCp1251(text));
  // The type text and the version as the DORMEX file's identification holds them.
  const formats::PassportLines lines = tools::passportLines(type.type, file.image.identity, file.image.bytes);
  ReportContext context{desc, file.bytes, lines[formats::plTypeName], lines[formats::plDeviceByte], '.', {}, out};
  interpretDescription(context);
  return {rangeWrites(out), lines[formats::plDeviceByte]};
}

std::optional<double> shownNumber(const automation::Value& value) {
  if (const double* number = value.number()) return *number;
  if (const std::int64_t* integer = value.integer()) return static_cast<double>(*integer);
  if (const automation::TypedNumber* typed = value.typedNumber()) return typed->value;
  if (const std::string* text = value.text()) return automation::numberFromText(*text, ".");
  return std::nullopt;
}

std::size_t columnIndex(const char* letter) { return automation::cellFromName(std::string(letter) + "1").column; }

// The first value of `table` that no working crane shows, named with its place ("" when there is none);
// `rows` is set to the number of rows that hold a record (their first column is written).
std::string firstImplausible(const Table& table, const automation::ValueArray& values, std::size_t& rows) {
  const std::size_t first = columnIndex(table.from);
  const auto shown = [&](std::size_t row, const char* letter) {
    return shownNumber(values.at(row, columnIndex(letter) - first));
  };
  for (rows = 0; rows < values.rows() && !values.at(rows, 0).isEmpty(); ++rows) {
    const std::string place = "row " + std::to_string(rows) + ", column ";
    for (const Column& column : table.columns) {
      const std::optional<double> value = shown(rows, column.letter);
      if (!value) return place + column.letter + " shows no number";
      if (*value < column.quantity.lowest || *value > column.quantity.highest)
        return place + column.letter + " shows " + std::to_string(*value) + " as the " + column.quantity.name;
    }
    if (table.radius && table.length && *shown(rows, table.radius) > *shown(rows, table.length))
      return place + table.radius + " shows a radius longer than the boom in " + table.length;
    if (table.radius && table.mass && *shown(rows, table.radius) * *shown(rows, table.mass) > kLoadMoment)
      return place + table.mass + " shows a load that no crane holds out at the radius in " + table.radius;
  }
  return "";
}

TEST(SampleValues, EverySamplesReportShowsReadingsOfAWorkingCrane) {
  std::set<std::string> versions160C;
  for (const tools::SampleFolderEntry& entry : tools::sampleFolderEntries(1)) {
    const TypeTables& type = tablesOf(tools::sampleKindInfo(entry.kind).type);
    const std::string sample = std::string(entry.name) + std::string(tools::sampleKindInfo(entry.kind).extension);
    const Report report = reportOf(type, entry);
    if (type.type == LimiterType::Onk160C) versions160C.insert(report.version);
    for (const Table& table : type.tables) {
      const std::string where = sample + ", sheet " + std::to_string(table.sheet) + " from " + table.from;
      const auto written = report.written.find({table.sheet, table.from});
      ASSERT_NE(written, report.written.end()) << where << " is not written";
      std::size_t rows = 0;
      const std::string fault = firstImplausible(table, written->second, rows);
      EXPECT_EQ(fault, "") << where;
      if (fault.empty()) {
        EXPECT_GT(rows, 0u) << where << " lists no record";
      }
    }
    for (const auto& [cell, quantity] : type.firstSheet) {
      const auto written = report.written.find({1, cell});
      ASSERT_NE(written, report.written.end()) << sample << ", " << cell << " is not written";
      const std::optional<double> value = shownNumber(written->second.at(0, 0));
      ASSERT_TRUE(value.has_value()) << sample << ", " << cell << " shows no number";
      EXPECT_GE(*value, quantity.lowest) << sample << ", " << cell << ": " << quantity.name;
      EXPECT_LE(*value, quantity.highest) << sample << ", " << cell << ": " << quantity.name;
    }
  }
  // The ONK-160С samples show the boom angle both ways: whole degrees (version 33) and tenths.
  EXPECT_TRUE(versions160C.contains("33")) << "no ONK-160С sample of version 33";
  EXPECT_GT(versions160C.size(), 1u) << "every ONK-160С sample is of one version";
}

}  // namespace
}  // namespace zel::reports::test
