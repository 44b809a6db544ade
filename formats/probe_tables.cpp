/*
 * Builds the probe stages from the memory maps, then runs them to recognise a file's format by
 * counting its long-term blocks that have bad checksums.
 */
#include "formats/probe_tables.h"

#include <array>

#include "formats/byte_view.h"
#include "formats/memory_maps.h"

namespace zel::formats {

namespace {

struct ProbeRule {
  LimiterType type;
  RecorderFormat format;
  int badLimit;
};

// Stage order and limits. E.g. ONK-160М has 14 long-term blocks and passes with at most 6 bad;
// ONK-140М has 5 and passes only with none bad.
constexpr ProbeRule kRules[] = {
    {LimiterType::Onk160M, RecorderFormat::Qir160M, 7},
    {LimiterType::Onk160B, RecorderFormat::Qir160B, 6},
    {LimiterType::Onk160C, RecorderFormat::Sai160C, 7},
    {LimiterType::Onk140M, RecorderFormat::Sai140M, 1},
};

ProbeStage stageOf(const ProbeRule& rule) {
  ProbeStage stage{rule.type, rule.format, rule.badLimit, {}};
  for (const MapRow& row : memoryMap(rule.type).rows) {
    // Only LongTerm rows count, so Operative blocks such as the ONK-160М settings stay out.
    if (row.group != RowGroup::LongTerm) continue;
    for (const auto& range : row.bank) {
      if (range) stage.blocks.push_back({range->first, range->size()});
    }
  }
  return stage;
}

}  // namespace

std::span<const ProbeStage> probeStages() {
  // Built once, on the first call; the maps it reads are constant.
  static const std::array<ProbeStage, std::size(kRules)> stages = [] {
    std::array<ProbeStage, std::size(kRules)> made{};
    for (std::size_t i = 0; i < made.size(); ++i) made[i] = stageOf(kRules[i]);
    return made;
  }();
  return stages;
}

int countBadBlocks(const ProbeStage& stage, const BlockBad& blockBad) {
  int bad = 0;
  for (const ProbeBlock& b : stage.blocks) {
    if (blockBad(b.offset, b.length)) ++bad;
  }
  return bad;
}

std::optional<RecorderFormat> firstPassingStage(const BlockBad& blockBad) {
  for (const ProbeStage& stage : probeStages()) {
    if (countBadBlocks(stage, blockBad) < stage.badLimit) return stage.format;
  }
  return std::nullopt;
}

std::optional<RecorderFormat> recogniseRecorderBytes(std::span<const std::uint8_t> file) {
  return firstPassingStage([view = ByteView(file)](std::int32_t offset, std::int32_t length) {
    // A negative offset counts as bad without reading any bytes.
    return offset < 0 || !view.blockChecksumGood(offset, length);
  });
}

}  // namespace zel::formats
