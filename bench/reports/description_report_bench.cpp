// The ONK-160М report of a full generated DORMEX file (its installed description, both rings full), from
// the click to the stored workbook: the command's reading of the file and the description, the worker with
// its synchronous calls, the template, the store; against the engine alone writing the same cells into the
// same template and storing it, in the same run. The ratio is printed at the end (target: at most 1.5).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QLocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <variant>

#include "bench/median_reporter.h"
#include "bench/reports/click_report.h"
#include "formats/codepage.h"
#include "reports/automation/application.h"
#include "reports/core/interpreter.h"
#include "tools/samplegen/sample_files.h"

namespace zel::reports {
namespace {

// Parsed on the first call only and kept in a function-local static, so every later call, the
// interpreter run for the baseline included, shares the same description: the UTF-8 file at
// ZEL_BENCH_DESCRIPTION is read whole, converted to Windows-1251 and parsed from that.
const ReportDescription& description() {
  static const ReportDescription desc = [] {
    std::ifstream in(ZEL_BENCH_DESCRIPTION, std::ios::binary);
    const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReportDescription::fromWindows1251(formats::utf8ToCp1251(utf8));
  }();
  return desc;
}

// Generated on first use and kept, so the click report's DORMEX file and the baseline's
// interpreter run both see the same bytes.
const std::vector<std::uint8_t>& sampleBytes() {
  static const std::vector<std::uint8_t> bytes = tools::makeSampleFile(tools::SampleKind::Dmx160M, 7).bytes;
  return bytes;
}

// One write of the report, kept for the baseline.
struct Write {
  // The sheet that was selected when the write arrived, as CollectingOutput stamps it.
  int sheet;
  std::string from, to;
  // One Value for writeCell and a ValueArray for writeCells, so the replay in BM_EngineAlone
  // reaches the matching setValue overload through std::visit.
  std::variant<automation::Value, automation::ValueArray> value;
};

// Takes the interpreter's calls in place of a workbook and keeps every write with the sheet
// current at that moment; progress reports are dropped.
class CollectingOutput final : public ReportOutput {
 public:
  void selectSheet(int sheetIndex) override { sheet_ = sheetIndex; }
  void writeCell(std::string_view from, std::string_view to, automation::Value value) override {
    writes.push_back({sheet_, std::string(from), std::string(to), std::move(value)});
  }
  void writeCells(std::string_view from, std::string_view to, automation::ValueArray values) override {
    writes.push_back({sheet_, std::string(from), std::string(to), std::move(values)});
  }
  void reportProgress(std::string_view, int) override {}
  std::vector<Write> writes;

 private:
  // Writes that arrive before any selectSheet call are taken as sheet 1.
  int sheet_ = 1;
};

// Runs the interpreter once over the description and the sample, with the identification lines
// given here, and keeps its writes; they are moved out because the collector ends with the lambda.
const std::vector<Write>& reportWrites() {
  static const std::vector<Write> writes = [] {
    CollectingOutput out;
    ReportContext context{description(), sampleBytes(), "ОНК-160М", "33", '.', {}, out};
    interpretDescription(context);
    return std::move(out.writes);
  }();
  return writes;
}

// The process id in the name gives each run its own folder; it is created on the first call.
std::filesystem::path benchFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("zel-description-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// One ClickReport for the whole run: its constructor copies the description and template and
// writes report.dmx, so that work is done once, on prepareApplication's call before either timed
// loop.
bench::ClickReport& click() {
  static bench::ClickReport report(benchFolder(), "tq160M.dll", sampleBytes());
  return report;
}

void prepareApplication() {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  click();
}

// Removing the stored file, untimed, keeps the reports folder to one workbook, since ClickReport's
// stored() returns the last entry it finds there.
void BM_Report160M(benchmark::State& state) {
  prepareApplication();
  for (auto _ : state) {
    const auto stored = click().run();
    state.PauseTiming();
    std::filesystem::remove(stored);
    state.ResumeTiming();
  }
}

void BM_EngineAlone(benchmark::State& state) {
  prepareApplication();
  const std::vector<Write>& writes = reportWrites();
  // For example, one 10×3 array write and one single-cell write give 31 cells; counted before the
  // loop, so not timed.
  std::size_t cells = 0;
  for (const Write& w : writes) {
    const auto* values = std::get_if<automation::ValueArray>(&w.value);
    cells += values ? values->rows() * values->columns() : 1;
  }
  for (auto _ : state) {
    // The template is opened anew in every iteration, so its opening is timed as it is in the
    // report.
    auto workbook = automation::Application::instance().openWorkbook(click().templatePath(), '.');
    for (const Write& w : writes) {
      automation::Range range = workbook->worksheet(w.sheet).range(w.from, w.to);
      std::visit([&](const auto& value) { range.setValue(value); }, w.value);
    }
    const auto stored = workbook->show();
    state.PauseTiming();
    std::filesystem::remove(stored);
    state.ResumeTiming();
  }
  state.counters["cells"] = static_cast<double>(cells);
}

// Five repetitions make Google Benchmark report aggregate rows, including the median that
// MedianReporter keeps by name.
BENCHMARK(BM_Report160M)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3);
BENCHMARK(BM_EngineAlone)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3);

}  // namespace
}  // namespace zel::reports

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  zel::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // operator[] gives 0 for a benchmark that did not run, which the check below skips.
  const double report = reporter.times["BM_Report160M"];
  const double engine = reporter.times["BM_EngineAlone"];
  if (report > 0 && engine > 0) {
    std::printf("\nONK-160М report %.1f ms, engine alone %.1f ms: report / engine = %.2f (target at most 1.5)\n",
                report, engine, report / engine);
  }
  // Removes this process's folder and everything the click report left in it.
  std::filesystem::remove_all(zel::reports::benchFolder());
  benchmark::Shutdown();
  return 0;
}
