// The integrity walker's two calls over a full image of each type, against summing every byte of the
// same image in the same run. The ratio of the two is printed at the end.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <map>
#include <numeric>
#include <string>

#include "formats/integrity.h"
#include "formats/memory_maps.h"
#include "tools/samplegen/sample_image.h"

namespace {

using zel::formats::LimiterType;

constexpr std::pair<LimiterType, const char*> kTypes[] = {
    {LimiterType::Onk140, "Onk140"},   {LimiterType::Onk140M, "Onk140M"}, {LimiterType::Onk160C, "Onk160C"},
    {LimiterType::Onk160M, "Onk160M"}, {LimiterType::Onk160B, "Onk160B"},
};

void walkTwice(benchmark::State& state, LimiterType type) {
  const auto image = zel::tools::makeSampleImage(type, 1).bytes;
  const std::int32_t size = zel::formats::memoryMap(type).imageSize;
  for (auto _ : state) {
    zel::formats::IntegrityView view;
    zel::formats::checkIntegrity(type, image, 0, view);
    auto identification = zel::formats::checkIntegrity(type, image, size, view);
    benchmark::DoNotOptimize(identification);
    benchmark::DoNotOptimize(view.rows.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}

void sumBytes(benchmark::State& state, LimiterType type) {
  const auto image = zel::tools::makeSampleImage(type, 1).bytes;
  const auto size = static_cast<std::size_t>(zel::formats::memoryMap(type).imageSize);
  for (auto _ : state) {
    const std::uint32_t sum = std::accumulate(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size), 0u);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// Prints, after the usual table, each walker time as a multiple of the byte sum of the same type.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    auto& out = GetOutputStream();
    out << "\nwalker (two calls) / byte sum of the same image:\n";
    for (const auto& [type, label] : kTypes) {
      const std::string name(label);
      const auto walk = times_.find("WalkTwice/" + name);
      const auto sum = times_.find("SumBytes/" + name);
      if (walk == times_.end() || sum == times_.end() || sum->second <= 0) continue;
      out << "  " << name << ": " << walk->second / sum->second << "\n";
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Keep freed memory in the heap: otherwise every iteration maps the chart series afresh and the run
  // measures the first touch of their pages (a one-off cost of each load) instead of the walker.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  for (const auto& [type, label] : kTypes) {
    benchmark::RegisterBenchmark((std::string("WalkTwice/") + label).c_str(), walkTwice, type)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("SumBytes/") + label).c_str(), sumBytes, type)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
