#include "formats/probe_tables.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "formats/memory_maps.h"

namespace zel::formats {
namespace {

// The stages in their order, each fingerprinted by the sums of its block offsets and lengths, written down
// apart from the memory maps: a slip in a map or in the derivation changes them.
TEST(ProbeTables, StagesInOrderWithTheirBlocks) {
  struct Expected {
    LimiterType type;
    RecorderFormat format;
    int badLimit;
    std::size_t blocks;
    std::int32_t offsetSum;
    std::int32_t lengthSum;
  };
  const Expected expected[] = {
      {LimiterType::Onk160M, RecorderFormat::Qir160M, 7, 14, 2236, 330},
      {LimiterType::Onk160B, RecorderFormat::Qir160B, 6, 12, 2008, 320},
      {LimiterType::Onk160C, RecorderFormat::Sai160C, 7, 14, 232320 * 14 + 5050, 640},
      {LimiterType::Onk140M, RecorderFormat::Sai140M, 1, 5, 264000 * 5 + 113, 94},
  };
  ASSERT_EQ(probeStages().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const ProbeStage& s = probeStages()[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(limiterTypeText(e.type));
    EXPECT_EQ(s.type, e.type);
    EXPECT_EQ(s.format, e.format);
    EXPECT_EQ(selectorOf(s.format), static_cast<int>(e.format));
    EXPECT_EQ(s.badLimit, e.badLimit);
    ASSERT_EQ(s.blocks.size(), e.blocks);
    EXPECT_EQ(
        std::accumulate(s.blocks.begin(), s.blocks.end(), 0, [](int a, const ProbeBlock& b) { return a + b.offset; }),
        e.offsetSum);
    EXPECT_EQ(
        std::accumulate(s.blocks.begin(), s.blocks.end(), 0, [](int a, const ProbeBlock& b) { return a + b.length; }),
        e.lengthSum);
  }
  EXPECT_EQ(selectorOf(RecorderFormat::Bin140Win), 2);
  EXPECT_EQ(selectorOf(RecorderFormat::DmxFile), 7);
}

// Each stage probes the long-term blocks that the verdict table of its type shows: row by row, bank 0
// before bank 1, and nothing of the operative group.
TEST(ProbeTables, EachStageProbesTheLongTermBlocksOfItsMap) {
  for (const ProbeStage& stage : probeStages()) {
    SCOPED_TRACE(limiterTypeText(stage.type));
    const MemoryMap& map = memoryMap(stage.type);
    std::vector<ProbeBlock> expected;
    for (const MapRow& row : map.rows) {
      if (row.group != RowGroup::LongTerm) continue;
      for (const auto& range : row.bank) {
        if (range) expected.push_back({range->first, range->last - range->first + 1});
      }
    }
    EXPECT_EQ(stage.blocks, expected);
    EXPECT_EQ(layoutOf(stage.format)->limiterType, stage.type);
  }
}

}  // namespace
}  // namespace zel::formats
