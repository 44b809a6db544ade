// The integrity walker over every limiter type: one suite, run once per type.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/integrity/walk_support.h"

namespace zel::formats::test {
namespace {

// Each test builds a fresh Walk for the parameter type, so every test starts from an untouched
// sample image and an empty view. `map` and `records` are references into `walk`, which is
// declared first and therefore constructed first; moving them above `walk` would bind them to an
// object not yet built.
class IntegrityWalker : public ::testing::TestWithParam<LimiterType> {
 protected:
  Walk walk{GetParam()};
  const MemoryMap& map = walk.map;
  const RecordArea& records = map.operative.records;

  bool usesChart(ChartId id) const { return std::find(map.charts.begin(), map.charts.end(), id) != map.charts.end(); }

  // Where a verdict comes from, for failure messages.
  std::string where(std::int32_t row, int bank) const {
    std::string text = typeLabel(map.type) + " row " + std::to_string(row) + " bank " + std::to_string(bank);
    // A row may have no byte range in a bank; then the label ends after the bank number.
    if (const auto& range = map.rows[row].bank[bank]) {
      text += " (bytes " + std::to_string(range->first) + " to " + std::to_string(range->last) + ")";
    }
    return text;
  }

  // Every block cell shows `icon`, every cell without a block shows none.
  void expectEveryBlock(CellIcon icon) const {
    // Only Block rows are checked here; summary rows keep their own layout and are checked through
    // expectSummary.
    for (std::int32_t row = 0; row < static_cast<std::int32_t>(map.rows.size()); ++row) {
      if (map.rows[row].role != RowRole::Block) continue;
      for (int bank = 0; bank < 2; ++bank) {
        // A bank with no byte range must stay None whatever the bytes hold, including the
        // all-damaged uniform images.
        EXPECT_EQ(walk.cell(row, bank).icon, map.rows[row].bank[bank] ? icon : CellIcon::None) << where(row, bank);
      }
    }
  }

  // In a summary row, bank 0 holds the Good icon with no text, and bank 1 holds the number of good
  // records as text with no icon. The icon stays Good even when `good` is 0, as the uniform-image
  // test expects.
  void expectSummary(std::int32_t row, std::size_t good) const {
    EXPECT_EQ(walk.cell(row, 0).icon, CellIcon::Good);
    EXPECT_EQ(walk.cell(row, 0).text, "");
    EXPECT_EQ(walk.cell(row, 1).icon, CellIcon::None);
    EXPECT_EQ(walk.cell(row, 1).text, std::to_string(good));
  }
};

TEST_P(IntegrityWalker, FirstCallOnlyBuildsRowsAndRangesAxes) {
  // A call with 0 bytes read only builds the table and the axes. Every cell the map has starts as
  // ToCheck, and no identification is returned.
  EXPECT_FALSE(walk.call(0).has_value());

  ASSERT_EQ(walk.view.rows.size(), map.rows.size());
  for (std::size_t i = 0; i < map.rows.size(); ++i) {
    const VerdictRow& row = walk.view.rows[i];
    EXPECT_EQ(row.name, map.rows[i].name);
    EXPECT_EQ(row.group, map.rows[i].group);
    for (int bank = 0; bank < 2; ++bank) {
      EXPECT_EQ(row.bank[bank].icon, map.rows[i].hasCell(bank) ? CellIcon::ToCheck : CellIcon::None);
      EXPECT_EQ(row.bank[bank].text, "");
    }
  }
  for (ChartId id : {ChartId::Load, ChartId::Error, ChartId::Mode}) {
    const ChartData& chart = walk.chart(id);
    EXPECT_TRUE(chart.line.empty());
    EXPECT_TRUE(chart.errors.empty());
    // A chart the map draws gets an axis from 0 to the record count, so 100 records give {false,
    // 0, 100}. A chart the map does not draw keeps a default axis.
    const BottomAxis expected = usesChart(id) ? BottomAxis{false, 0, double(records.count)} : BottomAxis{};
    EXPECT_EQ(chart.axis, expected) << "chart " << static_cast<int>(id);
  }
}

TEST_P(IntegrityWalker, GoodImageGivesEveryVerdictGood) {
  walk.load();

  expectEveryBlock(CellIcon::Good);
  expectSummary(walk.row(RowRole::OperativeSummary), static_cast<std::size_t>(records.count));
  if (map.overload) expectSummary(walk.row(RowRole::OverloadCount), static_cast<std::size_t>(map.overload->count));
  for (ChartId id : map.charts) {
    const ChartData& chart = walk.chart(id);
    ASSERT_EQ(chart.line.size(), static_cast<std::size_t>(records.count));
    EXPECT_TRUE(chart.errors.empty());
    // Points are placed by record index, so record n sits at x = n.
    for (std::size_t n = 0; n < chart.line.size(); ++n) ASSERT_EQ(chart.line[n].x, double(n));
  }
  const ChartData& load = walk.chart(ChartId::Load);
  const std::int32_t last = records.count - 1;
  // The load line plots the raw byte at loadByte inside each record, shown here for the last
  // record.
  EXPECT_EQ(load.line.back().y, walk.image[records.offsetOf(last) + map.operative.loadByte]);
}

TEST_P(IntegrityWalker, SecondCallWithSameBytesReadChangesNothing) {
  walk.load();
  const IntegrityView once = walk.view;
  walk.call(map.imageSize);
  // A full call over bytes already checked must leave the view exactly as it was.
  EXPECT_EQ(walk.view, once);
}

TEST_P(IntegrityWalker, DecidedCellsAreNotCheckedAgain) {
  walk.load();
  const IntegrityView once = walk.view;
  // After load every verdict is decided, so damage done afterwards must not be seen. Verdicts
  // stick once set.
  for (const BlockRef block : map.blockOrder) tools::damageBlock(walk.image, map.type, block);
  if (map.overload) tools::damageRecord(walk.image, *map.overload, 0);
  walk.call(map.imageSize);
  EXPECT_EQ(walk.view, once);
}

TEST_P(IntegrityWalker, SummaryWaitsForTheLastRecord) {
  walk.call(0);
  // Valid bytes that end one byte into the last record plot all records but that one, and the
  // summary still waits.
  walk.call(records.offsetOf(records.count - 1) + 1);
  EXPECT_EQ(walk.chart(ChartId::Load).line.size(), static_cast<std::size_t>(records.count - 1));
  EXPECT_EQ(walk.cell(walk.row(RowRole::OperativeSummary), 0).icon, CellIcon::ToCheck);
  walk.call(records.end() + 1);
  expectSummary(walk.row(RowRole::OperativeSummary), static_cast<std::size_t>(records.count));
}

TEST_P(IntegrityWalker, DamagedBlockIsBadExactlyThere) {
  walk.call(0);
  const IntegrityView built = walk.view;
  const std::vector<std::uint8_t> good = walk.image;
  for (const BlockRef block : map.blockOrder) {
    // Image and view are both reset for each block. Because decided cells stick, reusing the
    // previous view would hide the new damage.
    walk.image = good;
    walk.view = built;
    tools::damageBlock(walk.image, map.type, block);
    walk.call(map.imageSize);
    for (const BlockRef other : map.blockOrder) {
      const CellIcon expected = other.row == block.row && other.bank == block.bank ? CellIcon::Bad : CellIcon::Good;
      EXPECT_EQ(walk.cell(other.row, other.bank).icon, expected)
          << "damaged " << where(block.row, block.bank) << ", looking at " << where(other.row, other.bank);
    }
  }
}

TEST_P(IntegrityWalker, DamagedRecordsShowRedCirclesAndLowerTheCount) {
  // The three indices are distinct only when the area has more than six records.
  const std::int32_t bad[] = {0, 5, records.count - 1};
  for (std::int32_t n : bad) tools::damageRecord(walk.image, records, n);
  walk.load();

  const ChartData& load = walk.chart(ChartId::Load);
  ASSERT_EQ(load.errors.size(), std::size(bad));
  for (std::size_t i = 0; i < std::size(bad); ++i) {
    const double value = walk.image[records.offsetOf(bad[i]) + map.operative.loadByte];
    // Each error point carries the record index, the same raw load byte the line shows, and red.
    // The parentheses keep the braces' commas away from the macro.
    EXPECT_EQ(load.errors[i], (ChartPoint{double(bad[i]), value, kRed}));
    EXPECT_EQ(load.line[bad[i]].y, value);
  }
  expectSummary(walk.row(RowRole::OperativeSummary), static_cast<std::size_t>(records.count) - std::size(bad));
  // Damaged records mark only the load chart.
  for (ChartId id : {ChartId::Error, ChartId::Mode}) EXPECT_TRUE(walk.chart(id).errors.empty());
}

TEST_P(IntegrityWalker, DamagedOverloadRecordsLowerTheOverloadCount) {
  if (!map.overload) GTEST_SKIP() << "no overload records";
  tools::damageRecord(walk.image, *map.overload, 0);
  tools::damageRecord(walk.image, *map.overload, map.overload->count - 1);
  walk.load();
  // Damaging the first and last overload records lowers the count by exactly 2.
  expectSummary(walk.row(RowRole::OverloadCount), static_cast<std::size_t>(map.overload->count) - 2);
}

TEST_P(IntegrityWalker, UniformImageHasEveryBlockBadAndEveryRecordAnErrorPoint) {
  for (const std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
    SCOPED_TRACE(fill);
    std::fill(walk.image.begin(), walk.image.end(), fill);
    // The view is cleared between fills; otherwise the verdicts from the first fill would stay.
    walk.view.clear();
    walk.load();

    expectEveryBlock(CellIcon::Bad);
    const ChartData& load = walk.chart(ChartId::Load);
    ASSERT_EQ(load.errors.size(), static_cast<std::size_t>(records.count));
    // In a uniform image the plotted value is the fill itself, so the last error point has y equal
    // to 0 or 255.
    EXPECT_EQ(load.errors.back(), (ChartPoint{double(records.count - 1), double(fill), kRed}));
    expectSummary(walk.row(RowRole::OperativeSummary), 0);
    if (map.overload) expectSummary(walk.row(RowRole::OverloadCount), 0);
  }
}

TEST_P(IntegrityWalker, ShortBytesReadChecksOnlyWhatLiesBelowAndResumesLater) {
  // Valid bytes end inside record `half`: the records before it are plotted, nothing after.
  const std::int32_t half = records.count / 2;
  // With 40 records, half is 20 and only records 0 to 19 must be plotted.
  const std::int32_t bytesRead = records.offsetOf(half) + 1;
  walk.call(0);
  walk.call(bytesRead);

  EXPECT_EQ(walk.chart(ChartId::Load).line.size(), static_cast<std::size_t>(half));
  for (ChartId id : map.charts) EXPECT_EQ(walk.chart(id).line.size(), static_cast<std::size_t>(half));
  EXPECT_EQ(walk.cell(walk.row(RowRole::OperativeSummary), 0).icon, CellIcon::ToCheck);
  EXPECT_EQ(walk.cell(walk.row(RowRole::OperativeSummary), 1).text, "");
  // The overload count is expected to wait only when its area reaches past the valid bytes.
  if (map.overload && map.overload->end() > bytesRead) {
    EXPECT_EQ(walk.cell(walk.row(RowRole::OverloadCount), 0).icon, CellIcon::ToCheck);
  }
  for (const BlockRef b : map.blockOrder) {
    // A block counts as readable when its last byte index lies below bytesRead.
    const bool below = map.block(b)->last < bytesRead;
    EXPECT_EQ(walk.cell(b.row, b.bank).icon, below ? CellIcon::Good : CellIcon::ToCheck) << where(b.row, b.bank);
  }

  // The rest of the image completes the view as one call over the whole image would.
  walk.call(map.imageSize);
  // A second Walk of the same type, built with the same default seed, holds the same sample image.
  // Loading it in one go gives the reference view.
  Walk direct(map.type);
  direct.load();
  EXPECT_EQ(walk.view, direct.view);
}

TEST_P(IntegrityWalker, NeverReadsOutsideTheImage) {
  // An image span shorter than the map claims: nothing beyond it is read (the sanitizer build watches).
  const std::size_t shortSize = static_cast<std::size_t>(records.offsetOf(3)) + 5;
  walk.image.resize(shortSize);
  // This asks the vector to drop spare capacity, so that the allocation ends where the span ends.
  walk.image.shrink_to_fit();
  walk.call(0);
  EXPECT_FALSE(walk.call(map.imageSize).has_value());
  EXPECT_EQ(walk.chart(ChartId::Load).line.size(), 3u);
  for (const BlockRef b : map.blockOrder) {
    if (static_cast<std::size_t>(map.block(b)->last) >= shortSize) {
      EXPECT_EQ(walk.cell(b.row, b.bank).icon, CellIcon::ToCheck) << where(b.row, b.bank);
    }
  }
}

TEST_P(IntegrityWalker, BlockIsCheckedOnceItsLastByteIsValid) {
  const BlockRef last = map.blockOrder.back();
  const ByteRange range = *map.block(last);
  walk.call(0);
  // `range.last` is the index of the block's final byte. bytesRead equal to it leaves that byte
  // unread; one more makes the block checkable.
  walk.call(range.last);
  EXPECT_EQ(walk.cell(last.row, last.bank).icon, CellIcon::ToCheck);
  walk.call(range.last + 1);
  EXPECT_EQ(walk.cell(last.row, last.bank).icon, CellIcon::Good);
}

// A record is plotted only when valid bytes reach past its end; then every whole record up to them is.
TEST_P(IntegrityWalker, RecordPassNeedsABytePastTheNextRecord) {
  walk.call(0);
  walk.call(records.offsetOf(1));
  EXPECT_TRUE(walk.chart(ChartId::Load).line.empty());
  // offsetOf(1) valid bytes cover record 0 but do not pass it, so nothing is plotted until one
  // more byte is valid. offsetOf(3) then adds records 1 and 2.
  walk.call(records.offsetOf(1) + 1);
  EXPECT_EQ(walk.chart(ChartId::Load).line.size(), 1u);
  walk.call(records.offsetOf(3));
  EXPECT_EQ(walk.chart(ChartId::Load).line.size(), 3u);
}

TEST_P(IntegrityWalker, NegativeBytesReadChecksNothing) {
  walk.call(0);
  const IntegrityView built = walk.view;
  // Negative counts, down to the most negative int32, act as if no bytes were read.
  walk.call(-1);
  walk.call(INT32_MIN);
  EXPECT_EQ(walk.view, built);
}

TEST_P(IntegrityWalker, IdentificationOnlyFromTheFullImageOfAnOnk160) {
  // Every type other than the two ONK-140 kinds is an ONK-160 kind.
  const bool onk160 = map.type != LimiterType::Onk140 && map.type != LimiterType::Onk140M;
  walk.call(0);
  EXPECT_FALSE(walk.call(kIdentificationBytesRead - 1).has_value());
  // Identification can come back as soon as kIdentificationBytesRead bytes are valid, but only if
  // the image is that long. Otherwise it first appears with the full image.
  EXPECT_EQ(walk.call(kIdentificationBytesRead).has_value(), onk160 && map.imageSize >= kIdentificationBytesRead);
  const auto identification = walk.call(map.imageSize);
  ASSERT_EQ(identification.has_value(), onk160);
  if (onk160) {
    EXPECT_EQ(*identification, imageIdentification(map.type, walk.image));
  }
}

// Runs the suite once for each of the five types, naming each case with typeLabel.
INSTANTIATE_TEST_SUITE_P(EveryType, IntegrityWalker, ::testing::ValuesIn(kAllTypes),
                         [](const auto& info) { return typeLabel(info.param); });

}  // namespace
}  // namespace zel::formats::test
