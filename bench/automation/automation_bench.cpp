// The largest report's cells (sheet 2 "A5":"D3204", four coordinate tables on sheet 3, sheet 4
// "A7":"BX7174": about 545,000 cells) written three ways: by the engine into the template and
// stored, by libxlsxwriter (constant-memory mode) and by openpyxl (write-only mode) into a new
// workbook. The ratios and the engine's peak memory are printed at the end of the run.
#include <benchmark/benchmark.h>

#include <QLocale>
#include <cstdio>
#include <fstream>
#include <map>

#include "bench/xlsxwriter_baseline.h"
#include "report_tables.h"
#include "reports/automation/application.h"
#include "reports/automation/number_text.h"
#include "test_support.h"

namespace zel::automation {
namespace {

// One range write: the sheet number, the names of the range's corner cells, and the values put
// into it.
struct TableWrite {
  int sheet;
  const char* first;
  const char* last;
  ValueArray values;
};

// Every table uses '.' as the decimal point. "A5":"D3204" covers 4 columns by 3200 rows, and
// "A7":"BX7174" covers 76 columns by 7168 rows.
std::vector<TableWrite> reportTables() {
  const std::string point = ".";
  std::vector<TableWrite> tables;
  tables.push_back({2, "A5", "D3204", test::overloadTable(test::kOverloadRows, point)});
  tables.push_back({3, "B14", "C53", test::coordinateTable(40, 40, point)});
  tables.push_back({3, "F14", "G53", test::coordinateTable(40, 40, point)});
  tables.push_back({3, "J14", "K33", test::coordinateTable(20, 20, point)});
  tables.push_back({3, "N14", "O33", test::coordinateTable(20, 20, point)});
  tables.push_back({4, "A7", "BX7174", test::operativeTable(test::kOperativeRows, point)});
  return tables;
}

// Built on the first call and shared by every benchmark. Each benchmark touches it before its
// loop, so building the tables is never timed.
const std::vector<TableWrite>& tables() {
  static const std::vector<TableWrite> all = reportTables();
  return all;
}

using bench::TypedCell;

// The cells as the baselines write them.
std::vector<TypedCell> typedCells() {
  std::vector<TypedCell> cells;
  for (const TableWrite& t : tables())
    bench::appendTypedCells(cells, t.sheet, rangeFromNames(t.first, t.last), t.values);
  // Cells are put in row order, which the constant-memory mode of libxlsxwriter requires.
  bench::sortForRows(cells);
  return cells;
}

const std::vector<TypedCell>& cells() {
  static const std::vector<TypedCell> all = typedCells();
  return all;
}

// One folder per process, kept for the whole run; all stored and generated files go there.
std::filesystem::path benchFolder() {
  static test::TemporaryFolder folder;
  return folder.path();
}

// Opens the template with '.' as the decimal separator and writes every range. It returns the path
// that show() stored, and the caller removes that file.
std::filesystem::path engineOnce() {
  auto workbook = Application::instance().openWorkbook(test::templatePath(), '.');
  for (const TableWrite& t : tables()) workbook->worksheet(t.sheet).range(t.first, t.last).setValue(t.values);
  return workbook->show();
}

// Runs both in the benchmark and in the --engine-once child, so both write with the same locale,
// folder and opener.
void prepareApplication() {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  Application::instance().setProgramFolder(benchFolder());
  Application::instance().setOpener({});
}

// Peak resident memory, in MB, of a fresh process of this program that builds the tables and
// runs the engine once.
double enginePeakMegabytes() {
  // The child runs this same program with --engine-once, which main handles by writing once and
  // printing its peak in kilobytes.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  return bench::peakMegabytesOf(test::shellQuote(self) + " --engine-once");
}

void BM_Engine(benchmark::State& state) {
  prepareApplication();
  tables();
  for (auto _ : state) {
    const auto stored = engineOnce();
    state.PauseTiming();
    std::filesystem::remove(stored);
    state.ResumeTiming();
  }
  state.counters["cells"] = static_cast<double>(cells().size());
  // Measured in a separate process, so the figure covers one engine run and not the peaks this
  // process reached in earlier iterations.
  state.counters["peak_MB"] = enginePeakMegabytes();
}

void BM_Libxlsxwriter(benchmark::State& state) {
  cells();
  const std::string path = (benchFolder() / "libxlsxwriter.xlsx").string();
  for (auto _ : state) {
    bench::writeWithLibxlsxwriter(path, cells());
  }
}

void BM_Openpyxl(benchmark::State& state) {
  // The cells go to the Python writer as a tab-separated list, one cell per line: sheet, row and
  // column, then 'n' with the number in the engine's XML number form, or 's' with the text.
  const auto list = benchFolder() / "cells.tsv";
  {
    std::ofstream out(list);
    for (const TypedCell& c : cells()) {
      out << c.sheet << '\t' << c.row << '\t' << c.column << '\t';
      if (c.number) {
        std::string number;
        appendXmlNumber(number, *c.number);
        out << "n\t" << number << '\n';
      } else {
        out << "s\t" << c.text << '\n';
      }
    }
  }
  const std::string command = test::shellQuote(ZEL_BENCH_PYTHON3) + " " + test::shellQuote(ZEL_OPENPYXL_WRITER) + " " +
                              test::shellQuote(list.string()) + " " +
                              test::shellQuote((benchFolder() / "openpyxl.xlsx").string());
  // The script's output, stderr included, is read as the seconds it reports, and that becomes the
  // iteration time. A nonzero exit stops the benchmark and reports that output as the error.
  for (auto _ : state) {
    std::string seconds;
    if (test::run(command + " 2>&1", &seconds) != 0) {
      state.SkipWithError(("openpyxl failed: " + seconds).c_str());
      break;
    }
    state.SetIterationTime(std::stod(seconds));
  }
}

BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Libxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Openpyxl)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// A ratio is printed only when both of its times are positive, which requires both benchmarks to
// have run.
void printRatios(const bench::RatioReporter& reporter) {
  const double engine = reporter.secondsOf("BM_Engine");
  const double xlsxwriter = reporter.secondsOf("BM_Libxlsxwriter");
  const double openpyxl = reporter.secondsOf("BM_Openpyxl");
  std::printf("\nengine %.3f s, libxlsxwriter %.3f s, openpyxl %.3f s\n", engine, xlsxwriter, openpyxl);
  if (engine > 0 && xlsxwriter > 0)
    std::printf("engine / libxlsxwriter = %.2f (target at most 1.5)\n", engine / xlsxwriter);
  if (engine > 0 && openpyxl > 0) std::printf("openpyxl / engine = %.1f (target at least 10)\n", openpyxl / engine);
  if (const auto peak = reporter.counterOf("BM_Engine", "peak_MB"))
    std::printf("engine peak memory = %.0f MB (target under 150)\n", *peak);
}

}  // namespace
}  // namespace zel::automation

int main(int argc, char** argv) {
  using namespace zel::automation;
  // Child mode used by enginePeakMegabytes: one engine run, then the process's peak memory in
  // kilobytes on stdout.
  if (argc == 2 && std::string_view(argv[1]) == "--engine-once") {
    prepareApplication();
    engineOnce();
    std::printf("%ld\n", zel::bench::peakKilobytes());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  zel::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printRatios(reporter);
  benchmark::Shutdown();
  return 0;
}
