// The whole ONK-140 report of a full generated file, from the start of the worker to the stored workbook
// (template open, both sheets, 1111 status updates through the main thread, store), against the engine
// alone writing the same cells into the same template and storing it. The ratio is printed at the end.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <fstream>
#include <variant>

#include "bench/median_reporter.h"
#include "bench/reports/click_report.h"
#include "recording_output.h"
#include "reports/automation/application.h"
#include "reports/core/onk140_report.h"
#include "reports/workers/VKD_T140ToExcel.h"
#include "tools/samplegen/sample_files.h"

namespace zel::reports {
namespace {

namespace fs = std::filesystem;

using bench::QuietWindow;

// Built once and shared by the three benchmarks: a program folder, the generated ".bin" file
// written into it, and the writes the two readers make of it, recorded for the engine baseline.
struct Setup {
  test::ProgramFolder folder;
  fs::path bin;
  std::vector<std::uint8_t> bytes;
  test::RecordingOutput writes;

  Setup() {
    bytes = tools::makeSampleFile(tools::SampleKind::Bin140Win, 11).bytes;
    bin = folder.path() / "full.bin";
    std::ofstream(bin, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Long-term readings first, then operative, the same order as BM_ReadersAlone, so the replay
    // gets the writes in the order the readers make them.
    LoadLongTermInfo(bytes, '.', writes);
    LoadOperativeInfo(bytes, '.', writes);
  }
  // Removes the whole reports folder, so each iteration starts with none stored.
  void clearReports() { fs::remove_all(folder.reports()); }
};

Setup& setup() {
  static Setup instance;
  return instance;
}

void BM_Onk140Report(benchmark::State& state) {
  Setup& s = setup();
  // QuietWindow drops every window call, so no UI work is timed.
  QuietWindow window;
  for (auto _ : state) {
    // The worker is run on the event loop until it finishes, store included; the clearing below is
    // left out of the timing.
    test::runToEnd(new T140ToExcel(window, {QString::fromStdString(s.bin.string()), s.folder.native(), {}, '.'}));
    state.PauseTiming();
    s.clearReports();
    state.ResumeTiming();
  }
}

// Replays the recorded events into the same template the worker uses. A Cell or Cells event needs
// a Sheet event before it, since until then the optional worksheet is empty.
void BM_EngineAlone(benchmark::State& state) {
  Setup& s = setup();
  const fs::path templatePath = s.folder.path() / fs::u8path("Отчет РП ОНК-140К.xltx");
  for (auto _ : state) {
    auto workbook = automation::Application::instance().openWorkbook(templatePath, '.');
    std::optional<automation::Worksheet> sheet;
    for (const test::Recorded& event : s.writes.events) {
      switch (event.kind) {
        case test::Recorded::Kind::Sheet: sheet = workbook->worksheet(event.number); break;
        case test::Recorded::Kind::Cell: sheet->range(event.from, event.to).setValue(event.value); break;
        case test::Recorded::Kind::Cells: sheet->range(event.from, event.to).setValue(event.values); break;
        // Status updates are the worker's work, not the engine's, so the baseline leaves them out.
        case test::Recorded::Kind::Status: break;
      }
    }
    workbook->show();
    state.PauseTiming();
    s.clearReports();
    state.ResumeTiming();
  }
}

// For the breakdown: the readers alone, decoding the file into recorded writes.
void BM_ReadersAlone(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    // A new recording every iteration, so its size stays that of one pass; DoNotOptimize keeps the
    // decoding from being optimized away.
    test::RecordingOutput writes;
    LoadLongTermInfo(s.bytes, '.', writes);
    LoadOperativeInfo(s.bytes, '.', writes);
    benchmark::DoNotOptimize(writes.events.data());
  }
}

// Five repetitions of three iterations give the median aggregates that MedianReporter keeps.
BENCHMARK(BM_Onk140Report)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3);
BENCHMARK(BM_EngineAlone)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3);
BENCHMARK(BM_ReadersAlone)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3);

}  // namespace
}  // namespace zel::reports

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Stops with 1 on any command-line flag that Google Benchmark did not take.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zel::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // find, not operator[], so a benchmark left out by a filter prints no ratio; the check on the
  // engine's median avoids dividing by zero.
  const auto report = reporter.times.find("BM_Onk140Report");
  const auto engine = reporter.times.find("BM_EngineAlone");
  if (report != reporter.times.end() && engine != reporter.times.end() && engine->second > 0) {
    std::printf("\nONK-140 report / engine alone: %.2f (target at most 1.5)\n", report->second / engine->second);
  }
  benchmark::Shutdown();
  return 0;
}
