#include "formats/probe_tables.h"

#include <array>

#include "formats/memory_maps.h"

namespace zel::formats {

namespace {

struct ProbeRule {
  LimiterType type;
  RecorderFormat format;
  int badLimit;
};

constexpr ProbeRule kRules[] = {
    {LimiterType::Onk160M, RecorderFormat::Qir160M, 7},
    {LimiterType::Onk160B, RecorderFormat::Qir160B, 6},
    {LimiterType::Onk160C, RecorderFormat::Sai160C, 7},
    {LimiterType::Onk140M, RecorderFormat::Sai140M, 1},
};

ProbeStage stageOf(const ProbeRule& rule) {
  ProbeStage stage{rule.type, rule.format, rule.badLimit, {}};
  for (const MapRow& row : memoryMap(rule.type).rows) {
    if (row.group != RowGroup::LongTerm) continue;
    for (const auto& range : row.bank) {
      if (range) stage.blocks.push_back({range->first, range->size()});
    }
  }
  return stage;
}

}  // namespace

std::span<const ProbeStage> probeStages() {
  static const std::array<ProbeStage, std::size(kRules)> stages = [] {
    std::array<ProbeStage, std::size(kRules)> made{};
    for (std::size_t i = 0; i < made.size(); ++i) made[i] = stageOf(kRules[i]);
    return made;
  }();
  return stages;
}

}  // namespace zel::formats
