// Description-driven reports at the cell budget, from the start of the worker to the stored workbook, each in a
// fresh process of this program: ring tables ("AddrCycle") of 1,048,576 cells each, one of them (a report of a
// million cells) and four of them (the report's whole budget of 4,194,304 cells), tall (131,072 rows of 8
// columns) and wide (64 rows of 16,384 columns). The descriptions are made here, not read from a file: four wide
// tables take more column lines than the 1 MB that the program reads of a description file. Printed: the median
// seconds and peak resident memory of each beside its goals.
//
//   description_budget_bench [rounds]     (rounds 3)

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/peak_memory.h"
#include "bench/reports/click_report.h"
#include "formats/checksum.h"
#include "formats/codepage.h"
#include "reports/automation/cell_ref.h"
#include "reports/core/cell_budget.h"

namespace zel::reports {
namespace {

namespace fs = std::filesystem;

// Records of two bytes from offset 0: a value and its check byte. The columns read from a record's first
// byte on, also into the records after it.
constexpr std::int32_t kRecordSize = 2;

struct Shape {
  const char* name;
  std::int32_t records;  // a table's rows: records + 1 of them, as a ring table is made
  std::int32_t columns;  // a table's columns: columns + 1 of them
};

constexpr Shape kShapes[] = {{"tall", 131071, 7}, {"wide", 63, 16383}};
static_assert((131071 + 1) * (7 + 1) == kRangeCellLimit && (63 + 1) * (16383 + 1) == kRangeCellLimit);

struct Case {
  const Shape* shape;
  int tables;
  double peakGoalMb;
  double secondsGoal;  // 0: none
};

constexpr Case kCases[] = {
    {&kShapes[0], 1, 60, 0},
    {&kShapes[0], 4, 100, 5},
    {&kShapes[1], 1, 60, 0},
    {&kShapes[1], 4, 100, 5},
};

std::vector<std::uint8_t> ringData(std::int32_t records) {
  std::vector<std::uint8_t> data(static_cast<std::size_t>(records) * kRecordSize + 8, 0);
  for (std::int32_t i = 0; i < records; ++i) {
    const auto value = static_cast<std::uint8_t>(i * 37 % 251);
    data[static_cast<std::size_t>(i) * kRecordSize] = value;
    data[static_cast<std::size_t>(i) * kRecordSize + 1] = formats::blockChecksumByte(std::span(&value, 1));
  }
  return data;
}

// A column line: the value at `offset` in the record, rendered as `word` with `width` and `scale`.
std::string columnLine(int offset, const char* word, int width, const char* scale, const char* bitText,
                       std::int32_t target) {
  return "столбец\t" + std::to_string(offset) + "\t\t" + word + "\t" + std::to_string(width) + "\t" + scale + "\t" +
         bitText + "\t" + std::to_string(target) + "\r\n";
}

// `tables` ring tables of `shape` on sheet 2, one below the other; every table reads the same ring.
ReportDescription description(const Shape& shape, int tables, const std::string& templateName) {
  std::string text = "ОНК-160М\t" + templateName + "\r\nзаголовок\r\n";
  const std::uint32_t rows = static_cast<std::uint32_t>(shape.records) + 1;
  for (int t = 0; t < tables; ++t) {
    const std::string first = automation::cellName({t * rows, 0});
    const std::string last = automation::cellName({t * rows + rows - 1, static_cast<std::uint32_t>(shape.columns)});
    text += "таблица\t0\t" + std::to_string(shape.columns) + "\tAddrCycle\t0\t" + std::to_string(shape.records) +
            "\t2\t" + first + "\t" + last + "\t" + std::to_string(kRecordSize) + "\t1\t0\r\n";
    for (std::int32_t c = 0; c < shape.columns; ++c) {
      switch (c % 7) {
        case 0: text += columnLine(0, "CycleDataTime", 6, "0", "", c); break;
        case 1: text += columnLine(0, "CycleInt", 2, "0.1", "", c); break;
        case 2: text += columnLine(0, "CycleInt", 1, "1", "", c); break;
        case 3: text += columnLine(0, "CycleInt", 4, "0.01", "", c); break;
        case 4: text += columnLine(2, "CycleInt", 2, "0.1", "", c); break;
        case 5: text += columnLine(4, "CycleInt", 1, "1", "", c); break;
        default: text += columnLine(0, "CycleBin", 1, "1", "1", c); break;
      }
    }
  }
  return ReportDescription::fromWindows1251(formats::utf8ToCp1251(text));
}

fs::path benchFolder() {
  static const fs::path folder = fs::temp_directory_path() / ("zel-budget-bench-" + std::to_string(::getpid()));
  return folder;
}

// The child: one report, then its seconds and peak memory in kB.
int freshRun(const Case& c) {
  bench::ClickReport report(benchFolder(), "tq160M.dll", ringData(c.shape->records));
  const ReportDescription desc = description(*c.shape, c.tables, report.templatePath().filename().string());
  const auto start = std::chrono::steady_clock::now();
  const fs::path stored = report.run(desc, {"ОНК-160М", "33"});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.6f %ld\n", seconds, zel::bench::peakKilobytes());
  fs::remove_all(benchFolder());
  return 0;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void measure(const Case& c, int index, int rounds) {
  std::vector<double> seconds, peaks;
  const std::string command = fs::read_symlink("/proc/self/exe").string() + " --fresh " + std::to_string(index);
  for (int i = 0; i < rounds; ++i) {
    FILE* pipe = ::popen(command.c_str(), "r");
    double s = -1;
    long peakKb = -1;
    const bool read = pipe && std::fscanf(pipe, "%lf %ld", &s, &peakKb) == 2;
    if (!pipe || ::pclose(pipe) != 0 || !read) throw std::runtime_error("the fresh run failed: " + command);
    seconds.push_back(s);
    peaks.push_back(static_cast<double>(peakKb) / 1024.0);
  }
  const std::string secondsGoal = c.secondsGoal > 0 ? "<= " + std::to_string(static_cast<int>(c.secondsGoal)) : "-";
  std::printf("| %s | %lld | %.2f s | %s | %.0f MB | <= %.0f |\n", c.shape->name,
              static_cast<long long>(c.tables * kRangeCellLimit), median(seconds), secondsGoal.c_str(), median(peaks),
              c.peakGoalMb);
  std::fflush(stdout);
}

}  // namespace
}  // namespace zel::reports

int main(int argc, char** argv) {
  using namespace zel::reports;
  QCoreApplication application(argc, argv);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  try {
    if (argc == 3 && std::string_view(argv[1]) == "--fresh") {
      const auto index = static_cast<std::size_t>(std::atoi(argv[2]));
      return index < std::size(kCases) ? freshRun(kCases[index]) : 2;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("description reports at the cell budget, fresh processes, medians of %d:\n", rounds);
    std::printf("| shape | cells claimed | time | goal | peak memory | goal |\n|---|---|---|---|---|---|\n");
    for (std::size_t i = 0; i < std::size(kCases); ++i) measure(kCases[i], static_cast<int>(i), rounds);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
