// Every report of a full generated recorder file from the click to the stored workbook (the command's reading
// of the file and the description, the worker, the template, the store) against libxlsxwriter in
// constant-memory mode writing the same cells, in the same order of rows, into a new workbook; both sides
// sync the stored workbook to the disk.
//
// For each report: first reports, each in a fresh process of this program, report and baseline alternating;
// then repeats in this process, alternating as well. Printed: median and spread of each, the ratios of the
// medians, the longest stall of the main thread's event loop during a report (the longest gap of a 5 ms
// timer) and the peak resident memory of a fresh process that makes one report; last, a table of the first
// reports' ratios beside their goals.
//
//   xlsxwriter_report_bench [rounds] [report names...]     (rounds 5; reports Onk140 Onk140M Onk160M Onk160B Onk160C)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/reports/click_report.h"
#include "bench/xlsxwriter_baseline.h"
#include "formats/recorder_file.h"
#include "reports/core/interpreter.h"
#include "reports/core/onk140_report.h"
#include "tools/samplegen/sample_files.h"

namespace zel::reports {
namespace {

namespace fs = std::filesystem;
using zel::bench::TypedCell;

struct ReportKind {
  const char* name;
  tools::SampleKind sample;
  const char* description;  // none: the ONK-140 report of a ".bin" file
  double target;            // report / libxlsxwriter at most
};

constexpr ReportKind kKinds[] = {
    {"Onk140", tools::SampleKind::Bin140Win, nullptr, 0.8},
    {"Onk140M", tools::SampleKind::Dmx140M, "tq140.dll", 0.25},
    {"Onk160M", tools::SampleKind::Dmx160M, "tq160M.dll", 0.8},
    {"Onk160B", tools::SampleKind::Dmx160B, "tq160B.dll", 0.25},
    {"Onk160C", tools::SampleKind::Dmx160C, "tq160C.dll", 0.25},
};

const ReportKind* kindNamed(std::string_view name) {
  for (const ReportKind& kind : kKinds)
    if (name == kind.name) return &kind;
  return nullptr;
}

const std::vector<std::uint8_t>& sampleBytes(const ReportKind& kind) {
  static std::map<std::string, std::vector<std::uint8_t>> files;
  auto& bytes = files[kind.name];
  if (bytes.empty()) bytes = tools::makeSampleFile(kind.sample, 7).bytes;
  return bytes;
}

fs::path benchFolder() {
  static const fs::path folder = [] {
    auto path = fs::temp_directory_path() / ("zel-xlsxwriter-bench-" + std::to_string(::getpid()));
    fs::create_directories(path);
    return path;
  }();
  return folder;
}

bench::ClickReport& click(const ReportKind& kind) {
  static std::map<std::string, std::unique_ptr<bench::ClickReport>> reports;
  auto& report = reports[kind.name];
  if (!report)
    report = std::make_unique<bench::ClickReport>(benchFolder() / kind.name, kind.description, sampleBytes(kind));
  return *report;
}

// The cells that the report writes, as the readers hand them to the worker.
class CellsOutput final : public ReportOutput {
 public:
  void selectSheet(int sheetIndex) override {
    sheet_ = sheetIndex;
    sheets = std::max(sheets, sheetIndex);
  }
  void writeCell(std::string_view from, std::string_view to, automation::Value value) override {
    // One value fills every cell of its range.
    const automation::RangeRef range = automation::rangeFromNames(from, to);
    automation::ValueArray values(range.rows(), range.columns());
    for (std::uint32_t r = 0; r < range.rows(); ++r)
      for (std::uint32_t c = 0; c < range.columns(); ++c) values.at(r, c) = value;
    zel::bench::appendTypedCells(cells, sheet_, range, values);
  }
  void writeCells(std::string_view from, std::string_view to, automation::ValueArray values) override {
    zel::bench::appendTypedCells(cells, sheet_, automation::rangeFromNames(from, to), values);
  }
  void reportProgress(std::string_view, int) override {}

  std::vector<TypedCell> cells;
  int sheets = 1;

 private:
  int sheet_ = 1;
};

CellsOutput reportCells(const ReportKind& kind) {
  const auto& bytes = sampleBytes(kind);
  CellsOutput out;
  if (!kind.description) {
    LoadLongTermInfo(bytes, '.', out);
    LoadOperativeInfo(bytes, '.', out);
  } else {
    const ReportDescription desc =
        readReportDescription(QString::fromStdString((fs::path(ZEL_PROGRAM_DIR) / kind.description).string())).value();
    const auto identification = formats::readRecorderFile(bytes, formats::RecorderFormat::DmxFile, {});
    ReportContext context{desc, bytes, identification.lines[0].value_or(""), identification.lines[1].value_or(""), '.',
                          {},   out};
    interpretDescription(context);
  }
  zel::bench::sortForRows(out.cells);
  return out;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Measured {
  double seconds = 0;
  double stallMs = 0;  // the longest gap of the main thread's 5 ms timer during the run
};

Measured runReport(const ReportKind& kind) {
  bench::ClickReport& report = click(kind);
  QElapsedTimer sinceTick;
  qint64 longest = 0;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
  const auto start = std::chrono::steady_clock::now();
  sinceTick.start();
  timer.start(5);
  const fs::path stored = report.run();
  Measured m{secondsSince(start), 0};
  longest = std::max(longest, sinceTick.elapsed());
  m.stallMs = static_cast<double>(longest);
  fs::remove(stored);
  return m;
}

Measured runBaseline(const CellsOutput& cells) {
  const std::string path = (benchFolder() / "libxlsxwriter.xlsx").string();
  const auto start = std::chrono::steady_clock::now();
  zel::bench::writeWithLibxlsxwriter(path, cells.cells, std::max(cells.sheets, 4));
  Measured m{secondsSince(start), 0};
  fs::remove(path);
  return m;
}

// One run in a fresh process: "report" or "baseline", its seconds, stall and the process's peak in kB.
struct Fresh {
  Measured measured;
  double peakMb = -1;
};

Fresh runFresh(const ReportKind& kind, const char* what) {
  const std::string command =
      fs::read_symlink("/proc/self/exe").string() + " --fresh " + what + " " + kind.name + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  Fresh fresh;
  long peakKb = -1;
  if (pipe && std::fscanf(pipe, "%lf %lf %ld", &fresh.measured.seconds, &fresh.measured.stallMs, &peakKb) != 3)
    fresh.measured.seconds = -1;
  if (!pipe || ::pclose(pipe) != 0 || fresh.measured.seconds < 0)
    throw std::runtime_error(std::string("the fresh run failed: ") + command);
  fresh.peakMb = static_cast<double>(peakKb) / 1024.0;
  return fresh;
}

struct Spread {
  double median, min, max;
};

Spread spreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

void printLine(const char* label, const std::vector<double>& report, const std::vector<double>& baseline,
               double target) {
  const Spread r = spreadOf(report), b = spreadOf(baseline);
  std::printf("  %-8s report %7.1f ms [%.1f..%.1f], libxlsxwriter %7.1f ms [%.1f..%.1f]: ratio %.2f (target <= %.2f)\n",
              label, r.median * 1e3, r.min * 1e3, r.max * 1e3, b.median * 1e3, b.min * 1e3, b.max * 1e3,
              r.median / b.median, target);
}

// A report's line of the table printed at the end: its first reports against libxlsxwriter's.
struct Summary {
  const ReportKind* kind;
  std::size_t cells;
  double reportMs, baselineMs;
};

void printSummary(const std::vector<Summary>& rows) {
  std::printf("\nfirst report of a fresh process, both sides synced to the disk (medians):\n");
  std::printf("| sample | cells | ours / libxlsxwriter | goal |\n|---|---|---|---|\n");
  for (const Summary& row : rows) {
    std::printf("| %s | %zu | %.2f (%.0f / %.0f ms) | <= %.2f |\n", row.kind->name, row.cells,
                row.reportMs / row.baselineMs, row.reportMs, row.baselineMs, row.kind->target);
  }
}

Summary benchmarkKind(const ReportKind& kind, int rounds) {
  const CellsOutput cells = reportCells(kind);
  std::vector<double> firstReport, firstBaseline, repeatReport, repeatBaseline, stalls, peaks;
  for (int i = 0; i < rounds; ++i) {
    const Fresh report = runFresh(kind, "report");
    firstReport.push_back(report.measured.seconds);
    stalls.push_back(report.measured.stallMs);
    peaks.push_back(report.peakMb);
    firstBaseline.push_back(runFresh(kind, "baseline").measured.seconds);
  }
  runReport(kind);  // the first in this process, not a repeat
  runBaseline(cells);
  for (int i = 0; i < rounds; ++i) {
    const Measured report = runReport(kind);
    repeatReport.push_back(report.seconds);
    stalls.push_back(report.stallMs);
    repeatBaseline.push_back(runBaseline(cells).seconds);
  }
  std::printf("%s: %zu cells\n", kind.name, cells.cells.size());
  printLine("first", firstReport, firstBaseline, kind.target);
  printLine("repeats", repeatReport, repeatBaseline, kind.target);
  const Spread peak = spreadOf(peaks);
  std::printf(
      "  longest main-thread stall %.0f ms (target <= 50); peak memory of a fresh report process %.0f MB "
      "[%.0f..%.0f] (target <= 100)\n",
      spreadOf(stalls).max, peak.median, peak.min, peak.max);
  std::fflush(stdout);
  return {&kind, cells.cells.size(), spreadOf(firstReport).median * 1e3, spreadOf(firstBaseline).median * 1e3};
}

// The child of runFresh: one run, then its seconds, stall and peak memory.
int freshRun(std::string_view what, const ReportKind& kind) {
  Measured m;
  if (what == "report") {
    click(kind);
    m = runReport(kind);
  } else {
    const CellsOutput cells = reportCells(kind);
    m = runBaseline(cells);
  }
  std::printf("%.6f %.1f %ld\n", m.seconds, m.stallMs, zel::bench::peakKilobytes());
  return 0;
}

}  // namespace
}  // namespace zel::reports

int main(int argc, char** argv) {
  using namespace zel::reports;
  QCoreApplication application(argc, argv);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  int status = 0;
  try {
    if (argc == 4 && std::string_view(argv[1]) == "--fresh") {
      const ReportKind* kind = kindNamed(argv[3]);
      status = kind ? freshRun(argv[2], *kind) : 2;
    } else {
      const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
      std::printf("load average at the start: %s\n", loadAverage().c_str());
      std::vector<Summary> summary;
      for (const ReportKind& kind : kKinds) {
        const bool named = argc <= 2 || std::any_of(argv + 2, argv + argc,
                                                    [&](const char* a) { return a == std::string_view(kind.name); });
        if (named) summary.push_back(benchmarkKind(kind, rounds));
      }
      printSummary(summary);
      std::printf("load average at the end: %s\n", loadAverage().c_str());
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    status = 1;
  }
  std::filesystem::remove_all(benchFolder());
  return status;
}
