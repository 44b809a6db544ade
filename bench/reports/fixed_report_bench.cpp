// The ONK-160Б and ONK-160С reports of a full generated DORMEX file from the click to the stored workbook
// (their installed descriptions with the fixed readers, the worker with its synchronous calls, the template,
// the store), against libxlsxwriter (constant-memory mode) writing the same cells into a new workbook in the
// same run. The ratios and the report's peak memory are printed at the end.
#include <benchmark/benchmark.h>

#include <QLocale>
#include <cstdio>
#include <filesystem>
#include <map>

#include "bench/reports/click_report.h"
#include "bench/xlsxwriter_baseline.h"
#include "formats/recorder_file.h"
#include "reports/automation/application.h"
#include "reports/core/interpreter.h"
#include "tools/samplegen/sample_files.h"

namespace zel::reports {
namespace {

namespace fs = std::filesystem;

using automation::ValueArray;

// Ties a name, which serves as cache key, subfolder name and --report-once argument, to the sample
// to generate and the description file to install.
struct ReportKind {
  const char* name;
  tools::SampleKind sample;
  const char* description;
};

constexpr ReportKind kOnk160B{"Onk160B", tools::SampleKind::Dmx160B, "tq160B.dll"};
constexpr ReportKind kOnk160C{"Onk160C", tools::SampleKind::Dmx160C, "tq160C.dll"};

// A vector per kind, generated on the first request for that kind; an empty vector counts as not
// yet made.
const std::vector<std::uint8_t>& sampleBytes(const ReportKind& kind) {
  static std::map<std::string, std::vector<std::uint8_t>> files;
  auto& bytes = files[kind.name];
  if (bytes.empty()) bytes = tools::makeSampleFile(kind.sample, 7).bytes;
  return bytes;
}

// Keeps the range writes, for the baseline.
struct TableWrite {
  int sheet;
  // Parsed from the two cell names the interpreter gave.
  automation::RangeRef range;
  ValueArray values;
};

// Unlike the single-value case, a lone cell is wrapped in a 1×1 array, so every write reaches
// appendTypedCells in the same shape.
class CollectingOutput final : public ReportOutput {
 public:
  void selectSheet(int sheetIndex) override { sheet_ = sheetIndex; }
  void writeCell(std::string_view from, std::string_view to, automation::Value value) override {
    ValueArray one(1, 1);
    one.at(0, 0) = std::move(value);
    writes.push_back({sheet_, automation::rangeFromNames(from, to), std::move(one)});
  }
  void writeCells(std::string_view from, std::string_view to, ValueArray values) override {
    writes.push_back({sheet_, automation::rangeFromNames(from, to), std::move(values)});
  }
  void reportProgress(std::string_view, int) override {}
  std::vector<TableWrite> writes;

 private:
  // Writes before any selectSheet call are taken as sheet 1.
  int sheet_ = 1;
};

std::filesystem::path benchFolder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("zel-fixed-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// One ClickReport per kind, each in its own subfolder, since useFolder points the application at
// that folder: each kind keeps its own description, template and stored workbooks. The pointer is
// null until the first call for that kind.
bench::ClickReport& click(const ReportKind& kind) {
  static std::map<std::string, std::unique_ptr<bench::ClickReport>> reports;
  auto& report = reports[kind.name];
  if (!report)
    report = std::make_unique<bench::ClickReport>(benchFolder() / kind.name, kind.description, sampleBytes(kind));
  return *report;
}

// Shared by the timed loop and by the --report-once child, so both make the report the same way.
std::filesystem::path reportOnce(const ReportKind& kind) { return click(kind).run(); }

void prepareApplication() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

// Peak resident memory, in MB, of a fresh process of this program that makes one report.
double reportPeakMegabytes(const ReportKind& kind) {
  // Starts this program again through /proc/self/exe with --report-once; main's branch prints the
  // child's peak in kB and peakMegabytesOf turns it into MB, or gives -1 when the child fails.
  return zel::bench::peakMegabytesOf(std::filesystem::read_symlink("/proc/self/exe").string() + " --report-once " +
                                     kind.name);
}

void BM_Report(benchmark::State& state, const ReportKind& kind) {
  prepareApplication();
  // Generates the sample before the loop, so the first timed iteration does not include it.
  sampleBytes(kind);
  for (auto _ : state) {
    const auto stored = reportOnce(kind);
    state.PauseTiming();
    std::filesystem::remove(stored);
    state.ResumeTiming();
  }
  // Measured in a fresh process after the loop, so the figure is one report from a cold start, not
  // what this process has built up over all the benchmarks.
  state.counters["peak_MB"] = reportPeakMegabytes(kind);
}

using zel::bench::TypedCell;

// The same cells as libxlsxwriter gets them.
std::vector<TypedCell> typedCells(const ReportKind& kind) {
  // The cells of the installed description over the file, as the worker writes them.
  const ReportDescription desc =
      readReportDescription(QString::fromStdString((fs::path(ZEL_PROGRAM_DIR) / kind.description).string())).value();
  const auto& bytes = sampleBytes(kind);
  // The two identification lines of the DORMEX file become the context's two identification
  // strings; a missing line becomes an empty string.
  const auto identification = formats::readRecorderFile(bytes, formats::RecorderFormat::DmxFile, {});
  CollectingOutput out;
  ReportContext context{desc, bytes, identification.lines[0].value_or(""), identification.lines[1].value_or(""), '.',
                        {},   out};
  interpretDescription(context);
  std::vector<TypedCell> cells;
  // Turns each collected range into the typed cells the libxlsxwriter baseline writes.
  for (const TableWrite& t : out.writes) zel::bench::appendTypedCells(cells, t.sheet, t.range, t.values);
  return cells;
}

void BM_Libxlsxwriter(benchmark::State& state, const ReportKind& kind) {
  // Built outside the loop, so only libxlsxwriter's writing is timed; every iteration writes the
  // same path over again.
  const std::vector<TypedCell> cells = typedCells(kind);
  const std::string path = (benchFolder() / "libxlsxwriter.xlsx").string();
  for (auto _ : state) {
    if (!zel::bench::writeWithLibxlsxwriter(path, cells)) state.SkipWithError("libxlsxwriter failed");
  }
  state.counters["cells"] = static_cast<double>(cells.size());
}

// The capture name makes the result names "BM_Report/Onk160B" and so on, which printRatios looks
// up.
BENCHMARK_CAPTURE(BM_Report, Onk160B, kOnk160B)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Libxlsxwriter, Onk160B, kOnk160B)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Report, Onk160C, kOnk160C)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Libxlsxwriter, Onk160C, kOnk160C)->Unit(benchmark::kMillisecond)->Iterations(5);

void printRatios(const zel::bench::RatioReporter& reporter) {
  for (const char* name : {"Onk160B", "Onk160C"}) {
    const double report = reporter.secondsOf(std::string("BM_Report/") + name);
    const double baseline = reporter.secondsOf(std::string("BM_Libxlsxwriter/") + name);
    // A ratio is printed only when both times are positive; the peak line only when the report
    // benchmark has a peak_MB counter.
    if (report > 0 && baseline > 0) {
      std::printf("\n%s: report %.3f s, libxlsxwriter %.3f s, report / libxlsxwriter = %.2f (target at most 1.0)\n",
                  name, report, baseline, report / baseline);
    }
    if (const auto peak = reporter.counterOf(std::string("BM_Report/") + name, "peak_MB"))
      std::printf("%s: peak memory of one report = %.0f MB (target under 150)\n", name, *peak);
  }
}

}  // namespace
}  // namespace zel::reports

int main(int argc, char** argv) {
  using namespace zel::reports;
  QCoreApplication application(argc, argv);
  // Handled before benchmark::Initialize: the child makes one report and prints only its peak kB,
  // the single line that peakMegabytesOf reads. Any name other than Onk160C selects Onk160B.
  if (argc == 3 && std::string_view(argv[1]) == "--report-once") {
    prepareApplication();
    reportOnce(std::string_view(argv[2]) == "Onk160C" ? kOnk160C : kOnk160B);
    std::printf("%ld\n", zel::bench::peakKilobytes());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  zel::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printRatios(reporter);
  std::filesystem::remove_all(benchFolder());
  benchmark::Shutdown();
  return 0;
}
