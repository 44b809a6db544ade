// Particular cases of the integrity check: colours, the mode chart, the special rows of some types.

#include <gtest/gtest.h>

#include "tests/integrity/walk_support.h"
#include "tools/samplegen/image_writer.h"

namespace zel::formats::test {
namespace {

// For each type, a load of 100 or 0 is plotted green and 101 is plotted red.
TEST(LoadColour, HundredPercentIsGreenAndAboveIsRed) {
  for (LimiterType type : kAllTypes) {
    SCOPED_TRACE(typeLabel(type));
    Walk walk(type);
    const std::int32_t loadByte = walk.map.operative.loadByte;
    walk.setOperativeByte(3, loadByte, 100);
    walk.setOperativeByte(4, loadByte, 101);
    walk.setOperativeByte(5, loadByte, 0);
    walk.load();
    const auto& line = walk.chart(ChartId::Load).line;
    EXPECT_EQ(line[3], (ChartPoint{3, 100, kGreen}));
    EXPECT_EQ(line[4], (ChartPoint{4, 101, kRed}));
    EXPECT_EQ(line[5], (ChartPoint{5, 0, kGreen}));
  }
}

struct ErrorCodeCase {
  LimiterType type;
  std::uint8_t code;
  std::uint32_t color;
};

class ErrorCodeColour : public ::testing::TestWithParam<ErrorCodeCase> {};

// The cases give this pattern. For 160C, codes 0, 83 and 255 are green and codes 1 and 82 are red.
// For 160M and 160B, code 0 is the only green one among the cases.
TEST_P(ErrorCodeColour, FollowsTheTypeRule) {
  const ErrorCodeCase c = GetParam();
  Walk walk(c.type);
  walk.setOperativeByte(9, walk.map.operative.errorCode->offset, c.code);
  walk.load();
  EXPECT_EQ(walk.chart(ChartId::Error).line.at(9), (ChartPoint{9, double(c.code), c.color}));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorCodeColour,
    ::testing::Values(ErrorCodeCase{LimiterType::Onk160C, 0, kGreen}, ErrorCodeCase{LimiterType::Onk160C, 1, kRed},
                      ErrorCodeCase{LimiterType::Onk160C, 82, kRed}, ErrorCodeCase{LimiterType::Onk160C, 83, kGreen},
                      ErrorCodeCase{LimiterType::Onk160C, 255, kGreen}, ErrorCodeCase{LimiterType::Onk160M, 0, kGreen},
                      ErrorCodeCase{LimiterType::Onk160M, 83, kRed}, ErrorCodeCase{LimiterType::Onk160M, 1, kRed},
                      ErrorCodeCase{LimiterType::Onk160B, 0, kGreen}, ErrorCodeCase{LimiterType::Onk160B, 200, kRed}));

struct ModeCase {
  LimiterType type;
  std::int32_t offset;
  std::uint8_t byte;
  ChartPoint point;
};

class ModeChart : public ::testing::TestWithParam<ModeCase> {};

// Each clear case sets every other bit of the byte (0xBF is ~0x40 and 0xF7 is ~0x08), so the point
// depends on the mode bit alone.
TEST_P(ModeChart, PlotsTheModeBitAlone) {
  const ModeCase c = GetParam();
  Walk walk(c.type);
  walk.setOperativeByte(2, c.offset, c.byte);
  walk.load();
  EXPECT_EQ(walk.chart(ChartId::Mode).line.at(2), c.point);
}

INSTANTIATE_TEST_SUITE_P(Bits, ModeChart,
                         ::testing::Values(ModeCase{LimiterType::Onk160B, 19, 0x40, {2, 1, kGreen}},
                                           ModeCase{LimiterType::Onk160B, 19, 0xBF, {2, 0, kRed}},
                                           ModeCase{LimiterType::Onk160C, 20, 0x08, {2, 1, kGreen}},
                                           ModeCase{LimiterType::Onk160C, 20, 0xF7, {2, 0, kRed}}));

TEST(ModeChart, NoneForOnk160MAndTheOnk140Family) {
  for (LimiterType type : {LimiterType::Onk140, LimiterType::Onk140M, LimiterType::Onk160M}) {
    Walk walk(type);
    walk.load();
    EXPECT_EQ(walk.chart(ChartId::Mode), ChartData{}) << typeLabel(type);
  }
}

TEST(ErrorChart, NoneForTheOnk140Family) {
  for (LimiterType type : {LimiterType::Onk140, LimiterType::Onk140M}) {
    Walk walk(type);
    walk.load();
    EXPECT_EQ(walk.chart(ChartId::Error), ChartData{}) << typeLabel(type);
  }
}

// Byte 18 of record 5 holds the load. The damaged record stays on the line, drawn red, and is also
// listed in the chart's errors.
TEST(Onk140, BadRecordIsPlottedRedWithACircleAndCountedOut) {
  Walk walk(LimiterType::Onk140);
  walk.setOperativeByte(5, 18, 120);
  tools::damageRecord(walk.image, walk.map.operative.records, 5);
  walk.load();
  EXPECT_EQ(walk.chart(ChartId::Load).line[5], (ChartPoint{5, 120, kRed}));
  EXPECT_EQ(walk.chart(ChartId::Load).errors, (std::vector<ChartPoint>{{5, 120, kRed}}));
  EXPECT_EQ(walk.cell(4, 1).text, "1110");
}

TEST(Onk140, NewestMarkLiesOutsideTheRecordChecksum) {
  Walk walk(LimiterType::Onk140);
  // Byte 21 is the mark byte, which lies outside the record checksum per the ring tests, so
  // flipping it must give no chart error.
  walk.image[walk.map.operative.records.offsetOf(8) + 21] ^= 0xFF;
  walk.load();
  EXPECT_TRUE(walk.chart(ChartId::Load).errors.empty());
}

TEST(Onk140, EnteredLimitsNeverHaveABank1Verdict) {
  Walk walk(LimiterType::Onk140);
  // Bytes from 24542 up to 0x6000 are filled with a varied pattern. Whatever they hold, row 3
  // keeps a Good bank 0 and an empty bank 1.
  for (std::size_t i = 24542; i < 0x6000; ++i) walk.image[i] = static_cast<std::uint8_t>(i * 7);
  walk.load();
  EXPECT_EQ(walk.view.rows[3].name, "Введенные ограничения");
  EXPECT_EQ(walk.cell(3, 0).icon, CellIcon::Good);
  EXPECT_EQ(walk.cell(3, 1), (VerdictCell{CellIcon::None, ""}));
}

TEST(Onk140M, OnlyBank0CellsCarryVerdicts) {
  Walk walk(LimiterType::Onk140M);
  walk.load();
  for (const VerdictRow& row : walk.view.rows) EXPECT_EQ(row.bank[1].icon, CellIcon::None) << row.name;
}

TEST(Onk160M, TwoRowsOfTotalLiftedMassEachWithItsOwnVerdict) {
  Walk walk(LimiterType::Onk160M);
  // Only row 8's bank 0 block is damaged, so the two rows with the same name must be judged apart.
  tools::damageBlock(walk.image, walk.type, {8, 0});
  walk.load();
  for (std::int32_t row : {7, 8}) {
    EXPECT_EQ(walk.view.rows[row].name, "Общая масса поднятых грузов");
    EXPECT_EQ(walk.view.rows[row].group, RowGroup::Operative);
    EXPECT_EQ(walk.cell(row, 1).icon, CellIcon::None);
  }
  EXPECT_EQ(walk.cell(7, 0).icon, CellIcon::Good);
  EXPECT_EQ(walk.cell(8, 0).icon, CellIcon::Bad);
}

TEST(Onk160M, OverloadCountOfAHundredAndOfOneBad) {
  Walk walk(LimiterType::Onk160M);
  walk.load();
  // An untouched image counts 100 overload records, and damaging record 42 drops the count to 99
  // while the verdict stays Good.
  EXPECT_EQ(walk.cell(9, 1).text, "100");

  Walk damaged(LimiterType::Onk160M);
  tools::damageRecord(damaged.image, *damaged.map.overload, 42);
  damaged.load();
  EXPECT_EQ(damaged.cell(9, 0).icon, CellIcon::Good);
  EXPECT_EQ(damaged.cell(9, 1).text, "99");
}

TEST(Onk160M, OverloadByteOutsideTheChecksumDoesNotCount) {
  Walk walk(LimiterType::Onk160M);
  // Byte 17 of an overload record is outside its checksum, so changing it leaves the count at 100.
  walk.image[walk.map.overload->offsetOf(3) + 17] ^= 0x55;
  walk.load();
  EXPECT_EQ(walk.cell(9, 1).text, "100");
}

TEST(Onk160, OverloadCountWaitsForTheWholeArea) {
  Walk walk(LimiterType::Onk160C);
  const RecordArea& overload = *walk.map.overload;
  // After calls up to end() - 1 the verdict is still ToCheck. Only the call at overload.end()
  // yields Good with a count of 2600.
  walk.call(0);
  walk.call(overload.end() - 1);
  EXPECT_EQ(walk.cell(8, 0).icon, CellIcon::ToCheck);
  walk.call(overload.end());
  EXPECT_EQ(walk.cell(8, 0).icon, CellIcon::Good);
  EXPECT_EQ(walk.cell(8, 1).text, "2600");
}

TEST(Onk160, ModelByteTwelveGivesItsLimiterBrand) {
  Walk walk(LimiterType::Onk160C);
  walk.image[onk160c::kModelNumber.offset] = 12;
  // The block is sealed again after the model byte changes, and the test expects its verdict to
  // stay Good.
  tools::ImageWriter(walk.image).seal(*walk.map.rows[0].bank[0]);
  const auto identification = walk.load();
  ASSERT_TRUE(identification.has_value());
  EXPECT_EQ(identification->limiterBrand, "ОНК-160С-12");
  EXPECT_EQ(walk.cell(0, 0).icon, CellIcon::Good);
}

}  // namespace
}  // namespace zel::formats::test
