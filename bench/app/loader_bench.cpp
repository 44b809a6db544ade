// The whole load of a full recorder file of each type into the main window (read, both check calls, the
// verdict table, every chart series and the identification edits; the window is not shown, so nothing is
// painted), against reading the same file and summing all its bytes in the same run. The reset of the view
// before each load is not timed. Prints the ratios at the end.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>

#include "app/VKD_Main.h"
#include "bench/median_reporter.h"
#include "platform/scripted_dialogs.h"
#include "tools/samplegen/sample_files.h"

namespace {

using zel::tools::SampleKind;

struct TypeFile {
  SampleKind kind;
  const char* label;
};
constexpr TypeFile kFiles[] = {{SampleKind::Bin140Win, "Onk140"},
                               {SampleKind::Sai140M, "Onk140M"},
                               {SampleKind::Sai160C, "Onk160C"},
                               {SampleKind::Qir160M, "Onk160M"},
                               {SampleKind::Qir160B, "Onk160B"}};

TForm_LMX_Main* form = nullptr;
QString folder;

QString pathOf(const TypeFile& file) { return folder + QLatin1Char('/') + QLatin1String(file.label); }

void writeSamples() {
  for (const TypeFile& file : kFiles) {
    const auto sample = zel::tools::makeSampleFile(file.kind, 1);
    QFile out(pathOf(file));
    if (!out.open(QIODevice::WriteOnly)) std::abort();
    out.write(reinterpret_cast<const char*>(sample.bytes.data()), qsizetype(sample.bytes.size()));
  }
}

void loadIntoWindow(benchmark::State& state, const TypeFile& file) {
  const QString path = pathOf(file);
  const int selector = static_cast<int>(*zel::tools::sampleKindInfo(file.kind).layout);
  for (auto _ : state) {
    // Every load follows the reset of the view, which is not part of the load.
    state.PauseTiming();
    form->ClearView();
    state.ResumeTiming();
    form->RecorderFormat() = selector;
    form->LoadRecorderFile(path);
    benchmark::DoNotOptimize(form->Integrity.rows.data());
  }
  if (form->TypeName.isEmpty()) state.SkipWithError("the file was not loaded");
}

void readAndSum(benchmark::State& state, const TypeFile& file) {
  const QString path = pathOf(file);
  for (auto _ : state) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) state.SkipWithError("cannot open the file");
    const QByteArray bytes = in.readAll();
    const std::uint32_t sum = std::accumulate(bytes.begin(), bytes.end(), 0u,
                                              [](std::uint32_t s, char b) { return s + static_cast<std::uint8_t>(b); });
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Keep freed memory in the heap, as a long-running program does, instead of mapping the series afresh.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  QApplication app(argc, argv);
  zel::platform::ScriptedDialogs dialogs;
  QTemporaryDir programDir;
  if (!programDir.isValid() || !QDir::setCurrent(programDir.path())) return 1;
  folder = programDir.path();
  writeSamples();
  auto window = std::make_unique<TForm_LMX_Main>();
  form = window.get();

  for (const TypeFile& file : kFiles) {
    using Measure = void (*)(benchmark::State&, const TypeFile&);
    const std::pair<const char*, Measure> measures[] = {{"Load/", loadIntoWindow}, {"ReadAndSum/", readAndSum}};
    for (const auto& [prefix, measure] : measures) {
      benchmark::RegisterBenchmark((prefix + std::string(file.label)).c_str(), measure, file)
          ->Unit(benchmark::kMicrosecond)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zel::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const TypeFile& file : kFiles) {
    const auto load = reporter.times.find("Load/" + std::string(file.label));
    const auto sum = reporter.times.find("ReadAndSum/" + std::string(file.label));
    if (load == reporter.times.end() || sum == reporter.times.end() || sum->second <= 0) continue;
    std::printf("ratio load / read and sum, %-8s %.2f (target: at most 5)\n", file.label, load->second / sum->second);
  }
  benchmark::Shutdown();
  return 0;
}
