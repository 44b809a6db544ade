// The reports of the sample folder's files show what a crane's recorder would: every boom angle, length,
// radius, mass, rated load, load in percent, wind speed and tilt that a record table shows lies in the range
// such a value has on a working crane, no radius is longer than its boom, no load is held out further than a
// crane's load moment allows, and a total of lifted loads is one that a crane's working life gathers. The values are
// read as the reports write them, through the program's descriptions and the ONK-140 report. The long-term counts
// on the first sheet are those of a crane that has worked some years: less time under load than running,
// cycles by load class that add up to the cycles counted in all, few overloads and limiter trips, mechanisms
// that ran for part of the engine hours, some tonnes a lift.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>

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
    LoadLongTermInfo(file.bytes, '.', out);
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

// The long-term counts that sheet 1 of a type's report shows, by cell; null or empty where it shows none.
// Times show as "h:mm:ss".
struct LongTermCells {
  LimiterType type;
  const char* running = nullptr;          // time the crane ran
  const char* underLoad = nullptr;        // the part of it under load
  const char* engineHours = nullptr;      // h
  std::vector<const char*> mechanisms{};  // time each mechanism ran
  // The cycles by load class, from the lightest up to the heaviest, of each counter (hoist) the report shows.
  std::vector<std::vector<const char*>> loadClasses{};
  const char* allCycles = nullptr;     // the cycles counted in all: the first counter's classes add up to it
  const char* loadedCycles = nullptr;  // the cycles with a load on the hook
  const char* trips = nullptr;         // the limiter's trips
  const char* totalMass = nullptr;     // t lifted in all
};

const std::vector<LongTermCells>& longTermCells() {
  static const std::vector<LongTermCells> types{
      {.type = LimiterType::Onk140,
       .running = "I24",
       .underLoad = "I25",
       .loadClasses = {{"G32", "G33", "G34", "G35", "G36"}},
       .totalMass = "I23"},
      {.type = LimiterType::Onk140M,
       .running = "B26",
       .underLoad = "B27",
       .loadClasses = {{"B29", "B30", "B31", "B32", "B33", "B34"}}},
      {.type = LimiterType::Onk160C,
       .engineHours = "B41",
       .mechanisms = {"B37", "B38", "B39", "B40"},
       .loadClasses = {{"B26", "B27", "B28", "B29", "B30", "B31"}},
       .allCycles = "B33",
       .loadedCycles = "B34",
       .trips = "B35"},
      {.type = LimiterType::Onk160M,
       .engineHours = "B33",
       .mechanisms = {"B37", "B38", "B39", "B40", "B41", "B42", "B43", "B44"},
       .loadClasses = {{"B47", "B48", "B49", "B50", "B51", "B52", "B53", "B54", "B55", "B56", "B57", "B58", "B59"},
                       {"C47", "C48", "C49", "C50", "C51", "C52", "C53", "C54", "C55", "C56", "C57", "C58", "C59"}},
       .totalMass = "B34"},
      {.type = LimiterType::Onk160B,
       .engineHours = "B42",
       .mechanisms = {"B37", "B38", "B39", "B40", "B41"},
       .loadClasses = {{"B26", "B27", "B28", "B29", "B30", "B31"}},
       .allCycles = "B33",
       .loadedCycles = "B34",
       .trips = "B35"},
  };
  return types;
}

// A value as a fault names it.
std::string named(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// Hours of a time shown as "h:mm:ss".
std::optional<double> shownHours(const automation::Value& value) {
  const std::string* text = value.text();
  if (text == nullptr) return std::nullopt;
  int hours = 0, minutes = 0, seconds = 0;
  char colon1 = 0, colon2 = 0;
  std::istringstream in(*text);
  if (!(in >> hours >> colon1 >> minutes >> colon2 >> seconds) || colon1 != ':' || colon2 != ':') return std::nullopt;
  return hours + minutes / 60.0 + seconds / 3600.0;
}

// The relations between the long-term counts of `cells` that a working crane's recorder keeps; every one that
// the report breaks, named.
std::vector<std::string> implausibleCounts(const LongTermCells& cells, const Written& written) {
  std::vector<std::string> faults;
  const auto read = [&](const char* cell, auto convert) -> double {
    const auto found = written.find({1, cell});
    const std::optional<double> value = found == written.end() ? std::nullopt : convert(found->second.at(0, 0));
    if (!value) faults.push_back(std::string(cell) + " shows no value");
    return value.value_or(0);
  };
  const auto number = [&](const char* cell) { return read(cell, shownNumber); };
  const auto hours = [&](const char* cell) { return read(cell, shownHours); };
  const auto check = [&](bool holds, const std::string& fault) {
    if (!holds) faults.push_back(fault);
  };

  double cycles = 0;
  std::vector<double> firstCounter;
  for (const std::vector<const char*>& counter : cells.loadClasses) {
    std::vector<double> classes;
    for (const char* cell : counter) classes.push_back(number(cell));
    const double sum = std::accumulate(classes.begin(), classes.end(), 0.0);
    check(sum > 0, std::string("no cycles from ") + counter.front());
    check(classes.back() * 20 < sum, std::string("the heaviest class ") + counter.back() + " holds " +
                                         named(classes.back()) + " of " + named(sum) + " cycles");
    if (firstCounter.empty()) firstCounter = classes;
    cycles += sum;
  }
  const double heaviest = firstCounter.empty() ? 0 : firstCounter.back();
  if (cells.allCycles) {
    const double all = number(cells.allCycles);
    const double sum = std::accumulate(firstCounter.begin(), firstCounter.end(), 0.0);
    check(sum == all,
          "the load classes add up to " + named(sum) + ", not to the " + named(all) + " cycles in " + cells.allCycles);
    const double loaded = number(cells.loadedCycles);
    check(loaded <= all && loaded >= all - firstCounter.front(),
          "cycles with a load: " + named(loaded) + " of " + named(all));
    const double trips = number(cells.trips);
    check(trips >= heaviest && trips * 20 < all,
          "limiter trips: " + named(trips) + " with " + named(heaviest) + " overloads in " + named(all) + " cycles");
  }
  // The hours that the lifts were made in: under load, or the engine's.
  double working = 0;
  if (cells.running) {
    const double running = hours(cells.running);
    working = hours(cells.underLoad);
    check(running >= 100, "the crane ran " + named(running) + " h");
    check(working < running, "under load " + named(working) + " h of " + named(running) + " h");
  }
  if (cells.engineHours) {
    working = number(cells.engineHours);
    check(working >= 500 && working <= 60000, named(working) + " engine hours");
    double mechanisms = 0;
    for (const char* cell : cells.mechanisms) mechanisms += hours(cell);
    check(mechanisms < working,
          "the mechanisms ran " + named(mechanisms) + " h in " + named(working) + " engine hours");
  }
  check(cycles >= working && cycles <= working * 60, named(cycles) + " cycles in " + named(working) + " h");
  if (cells.totalMass) {
    const double mass = number(cells.totalMass);
    check(mass >= cycles * 0.3 && mass <= cycles * 10, named(mass) + " t lifted in " + named(cycles) + " cycles");
  }
  return faults;
}

// The sample folder's files and those of a few other seeds, so that the counts stay plausible over the ranges
// the generator draws them from.
TEST(SampleValues, LongTermCountsAreThoseOfACraneThatHasWorkedSomeYears) {
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    for (const tools::SampleFolderEntry& entry : tools::sampleFolderEntries(seed)) {
      const LimiterType type = tools::sampleKindInfo(entry.kind).type;
      const auto cells = std::find_if(longTermCells().begin(), longTermCells().end(),
                                      [&](const LongTermCells& c) { return c.type == type; });
      ASSERT_NE(cells, longTermCells().end());
      const std::string sample = std::string(entry.name) + std::string(tools::sampleKindInfo(entry.kind).extension) +
                                 " of seed " + std::to_string(seed);
      for (const std::string& fault : implausibleCounts(*cells, reportOf(tablesOf(type), entry).written)) {
        ADD_FAILURE() << sample << ": " << fault;
      }
    }
  }
}

}  // namespace
}  // namespace zel::reports::test
