/*
 * Checks loadOper160C by building byte images with FixedImage, running them through FixedRun and
 * reading back the three range writes it makes: the overload ring, the КДС ring and the operative
 * records. Each ring's start comes from a vote among three stored 16-bit pointer copies, so the
 * tests write those copies and then check which slot lands in the first row and that the ring
 * wraps exactly once. Records without a valid day or with a bad checksum are dropped and the rest
 * close up with no gaps. The last test checks the order of the sheet, status and cell events the
 * loader sends, and the context it leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "fixed_image.h"
#include "reports/core/fixed_readers.h"

namespace zel::reports::test {
namespace {

using automation::ValueArray;
using formats::RecordArea;

// The overload ring and the operative area come from the shared memory map, so these tests follow
// its layout; the КДС ring is given here as a literal area.
const RecordArea& overloadRing() { return *formats::memoryMap(formats::LimiterType::Onk160C).overload; }
const RecordArea& operativeArea() { return formats::memoryMap(formats::LimiterType::Onk160C).operative.records; }
// Its first field equals 232320 + 28024, the pointer base plus the offset the КДС test uses for
// slot 0, so pointer offsets and this area describe the same ring.
constexpr RecordArea kKdsRing{260344, 10, 150, 10};
// Each pointer block holds three 16-bit copies at +0, +2 and +4, which the loader votes on.
constexpr std::int32_t kOverloadPointers = 234077;
constexpr std::int32_t kKdsPointers = 234083;

// The range writes of one report: overloads, КДС, operative records.
enum Table : std::size_t { kOverloads, kKds, kOperative };

// Counts rows from the top until the first whose column A is empty, so it measures the packed
// block of good records ahead of the blank tail; a gap in the middle would end the count early.
std::int32_t goodRows(const ValueArray& table) {
  std::int32_t rows = 0;
  while (static_cast<std::size_t>(rows) < table.rows() && !table.at(static_cast<std::size_t>(rows), 0).isEmpty())
    ++rows;
  return rows;
}

// Every slot of both rings good, each naming itself: the overload slot in bytes 0-1 (column B, hundredths),
// the КДС slot in bytes 0-1 (column C, whole).
FixedImage numberedRings() {
  FixedImage image;
  for (std::int32_t slot = 0; slot < overloadRing().count; ++slot) {
    // Byte 5 set to 0x14 gives every overload record a valid day; slot 2599 stores 0x27, 0x0A in
    // bytes 0-1 and shows as 25.99.
    image.record(overloadRing(), slot,
                 {{0, static_cast<std::uint8_t>(slot)}, {1, static_cast<std::uint8_t>(slot >> 8)}, {5, 0x14}});
  }
  for (std::int32_t slot = 0; slot < kKdsRing.count; ++slot) {
    // One byte is enough for the КДС slot because its ring has 150 slots; byte 3 is its day.
    image.record(kKdsRing, slot, {{0, static_cast<std::uint8_t>(slot)}, {3, 0x28}});
  }
  return image;
}

std::int32_t overloadSlotInRow(const ValueArray& table, std::size_t row) {
  // Column B shows the slot in hundredths, so "25.99" gives 2599; lround absorbs binary error such
  // as 2598.9999 from the multiply.
  return static_cast<std::int32_t>(std::lround(std::stod(cellText(table, row, 1)) * 100));
}

// One pointer vote: a name for the test, the three stored copies in order, and the slot expected
// in the first row.
struct VoteCase {
  const char* name;
  std::uint16_t copies[3];
  std::int32_t firstSlot;
};

// Pointer copies are offsets from 232320; slot i of the overload ring lies at 2020 + 10 i.
constexpr std::uint16_t slot(std::int32_t i) { return static_cast<std::uint16_t>(2020 + 10 * i); }

class PointerVote : public testing::TestWithParam<VoteCase> {};

TEST_P(PointerVote, StartsTheOverloadRingAtTheVotedSlot) {
  FixedImage image = numberedRings();
  // Only the pointer copies change per case; every record comes from numberedRings.
  for (int copy = 0; copy < 3; ++copy) image.u16(kOverloadPointers + 2 * copy, GetParam().copies[copy]);
  FixedRun run(image.bytes);
  loadOper160C(run.context);
  const ValueArray& overloads = run.table(kOverloads);
  // All 2600 good records must appear whatever slot the ring starts at.
  ASSERT_EQ(goodRows(overloads), 2600);
  EXPECT_EQ(overloadSlotInRow(overloads, 0), GetParam().firstSlot);
  // The last row holds the slot just before the first, e.g. first slot 0 gives (0 + 2599) % 2600 =
  // 2599.
  const std::int32_t before = (GetParam().firstSlot + 2599) % 2600;
  EXPECT_EQ(overloadSlotInRow(overloads, 2599), before) << "one wrap, every slot once";
}

// Any two equal copies win; with none equal, a first copy one above the third picks the third,
// else slot 0. An offset inside a slot counts as that slot (slot(100) + 7 gives 100), and offsets
// below the ring, nine below included, or past it give slot 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerVote,
    testing::Values(
        VoteCase{"AllEqual", {slot(7), slot(7), slot(7)}, 7}, VoteCase{"OneAndTwo", {slot(7), slot(7), slot(9)}, 7},
        VoteCase{"OneAndThree", {slot(7), slot(9), slot(7)}, 7},
        VoteCase{"TwoAndThreeWin", {slot(8), slot(5), slot(5)}, 5},
        VoteCase{"TwoAndThreeWinOverOneAboveThree", {static_cast<std::uint16_t>(slot(5) + 1), slot(5), slot(5)}, 5},
        VoteCase{"OnlyOneIsThreePlusOne", {static_cast<std::uint16_t>(slot(40) + 1), slot(9), slot(40)}, 40},
        VoteCase{"NoneAgree", {slot(3), slot(9), slot(40)}, 0}, VoteCase{"FirstSlot", {slot(0), slot(0), slot(0)}, 0},
        VoteCase{"LastSlot", {slot(2599), slot(2599), slot(2599)}, 2599},
        VoteCase{"OffASlotBoundary",
                 {static_cast<std::uint16_t>(slot(100) + 7), static_cast<std::uint16_t>(slot(100) + 7),
                  static_cast<std::uint16_t>(slot(100) + 7)},
                 100},
        VoteCase{"NineBelowTheRingTruncatesToSlot0", {2011, 2011, 2011}, 0},
        VoteCase{"BelowTheRingStartsAtSlot0", {2000, 2000, 2000}, 0},
        VoteCase{"JustPastTheRingStartsAtSlot0", {slot(2600), slot(2600), slot(2600)}, 0},
        VoteCase{"FarPastTheRingStartsAtSlot0", {60000, 60000, 60000}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadOper160C, KdsRingWrapsAtItsOwnVotedSlot) {
  FixedImage image = numberedRings();
  // The overload pointers point at a valid slot so that only the КДС vote matters here.
  for (int copy = 0; copy < 3; ++copy) image.u16(kOverloadPointers + 2 * copy, slot(1000));
  // 28024 + 1490 = 29514 is the offset of the last КДС slot, 149, in the same base-232320 scheme
  // as the overload pointers.
  const std::uint16_t lastKds = 28024 + 10 * 149;
  for (int copy = 0; copy < 3; ++copy) image.u16(kKdsPointers + 2 * copy, lastKds);
  FixedRun run(image.bytes);
  loadOper160C(run.context);
  const ValueArray& kds = run.table(kKds);
  // Starting at slot 149, the rows show 149, wrap to 0 and end on 148, one pass over all 150
  // slots.
  ASSERT_EQ(kds.rows(), 150u);
  ASSERT_EQ(kds.columns(), 3u);
  EXPECT_EQ(cellText(kds, 0, 2), "149");
  EXPECT_EQ(cellText(kds, 1, 2), "0");
  EXPECT_EQ(cellText(kds, 149, 2), "148");
}

TEST(LoadOper160C, RingRecordsWithoutADayOfTheMonthAreSkipped) {
  FixedImage image;
  // Of these days only 0x01, 0x09 and 0x31 pass: 0x00 is no day, 0x0A and 0x1F are not BCD, and
  // 0x32 is past 31. Record 7 holds a good day, 0x10.
  const std::uint8_t days[] = {0x00, 0x01, 0x0A, 0x09, 0x32, 0x31, 0x1F, 0x10};
  for (std::int32_t i = 0; i < 8; ++i) {
    image.record(overloadRing(), i, {{4, static_cast<std::uint8_t>(i)}, {5, days[i]}, {6, 0x13}, {7, 0x25}});
    image.record(kKdsRing, i, {{0, static_cast<std::uint8_t>(i)}, {3, days[i]}});
  }
  // Only the overload record 7 fails its checksum; the КДС record 7 stays good.
  image.seal(overloadRing(), 7, false);  // a good day, a bad checksum
  FixedRun run(image.bytes);
  loadOper160C(run.context);
  const ValueArray& overloads = run.table(kOverloads);
  // The pointer bytes stay zero, below both rings, so both start at slot 0 and rows follow i:
  // column D shows byte 4, giving 1, 3 and 5.
  ASSERT_EQ(goodRows(overloads), 3);
  EXPECT_EQ(cellText(overloads, 0, 0), "01.13.25") << "a month that is not BCD still shows";
  EXPECT_EQ(cellText(overloads, 0, 3), "1");
  EXPECT_EQ(cellText(overloads, 1, 3), "3");
  EXPECT_EQ(cellText(overloads, 2, 3), "5");
  const ValueArray& kds = run.table(kKds);
  // The КДС ring keeps records 1, 3, 5 and 7, so its fourth row shows 7 in column C.
  ASSERT_EQ(goodRows(kds), 4);
  EXPECT_EQ(cellText(kds, 3, 2), "7");
}

TEST(LoadOper160C, RingColumnsShowSignedAndUnsignedValues) {
  FixedImage image;
  // Bytes 5-7 hold day, month and year; bytes 0-1 are read unsigned and bytes 2-3 signed, both in
  // hundredths; bytes 4 and 8 show as plain bytes.
  image.record(overloadRing(), 0,
               {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {4, 0xC8}, {5, 0x31}, {6, 0x12}, {7, 0x25}, {8, 0xFE}});
  image.record(kKdsRing, 0,
               {{0, 0xFB}, {1, 0xFF}, {2, 0xF0}, {3, 0x05}, {4, 0x06}, {5, 0x26}, {6, 0x59}, {7, 0x07}, {8, 0x23}});
  FixedRun run(image.bytes);
  // The comma must reach every fractional column of both rings.
  run.context.decimalSeparator = ',';
  loadOper160C(run.context);
  const ValueArray& overloads = run.table(kOverloads);
  EXPECT_EQ(cellText(overloads, 0, 0), "31.12.25");
  // The same 0xFFFF shows as 655,35 unsigned and as -1, that is -0,01, signed.
  EXPECT_EQ(cellText(overloads, 0, 1), "655,35");
  EXPECT_EQ(cellText(overloads, 0, 2), "-0,01");
  EXPECT_EQ(cellText(overloads, 0, 3), "200");
  EXPECT_EQ(cellText(overloads, 0, 4), "254");
  const ValueArray& kds = run.table(kKds);
  // Date from bytes 3, 4 and 5, then hours from byte 8, minutes from byte 7 and seconds from byte
  // 6.
  EXPECT_EQ(cellText(kds, 0, 0), "05.06.26 23:07:59");
  EXPECT_EQ(cellText(kds, 0, 1), "240");
  // Bytes 0-1 read signed and whole: 0xFFFB is -5. Column B is byte 2, 0xF0 = 240.
  EXPECT_EQ(cellText(kds, 0, 2), "-5");
}

// An operative record with a value in every column.
FixedImage operativeRecords() {
  FixedImage image;
  // Bytes 0-5 give day, month, year, seconds, minutes and hours; the pairs that follow are
  // little-endian, e.g. bytes 6-7 make 0xFB2E = -1234.
  image.record(operativeArea(), 0,
               {{0, 0x14},  {1, 0x05},  {2, 0x26},  {3, 0x07},  {4, 0x08},  {5, 0x09},  {6, 0x2E},  {7, 0xFB},
                {8, 0x10},  {9, 0x27},  {10, 0xFF}, {11, 0xFF}, {12, 0xFB}, {13, 0xFF}, {14, 0x01}, {15, 0x00},
                {16, 0x0C}, {17, 0x00}, {18, 0xF6}, {19, 0xFF}, {20, 0x08}, {21, 0x03}, {22, 0x16}, {23, 0x17},
                {24, 0x63}, {25, 0x80}, {26, 0x01}, {27, 0x02}, {28, 0x04}, {29, 0x10}, {30, 0x52}});
  return image;
}

TEST(LoadOper160C, OperativeColumnsTakeTheirBytes) {
  const FixedImage image = operativeRecords();
  FixedRun run(image.bytes);
  loadOper160C(run.context);
  const ValueArray& operative = run.table(kOperative);
  // As many rows as records begin within the 0x42000-byte image: those past it can be no good record.
  ASSERT_EQ(operative.rows(), 7260u);
  ASSERT_EQ(operative.columns(), 61u);
  const std::vector<std::string> texts = {
      "14.05.26 09:08:07", "-12.34", "100", "655.35", "-5", "0.01", "99", "1.2", "3", "-1"};
  for (std::size_t c = 0; c < texts.size(); ++c) EXPECT_EQ(cellText(operative, 0, c), texts[c]) << "column " << c;
  // Flag bytes 25, 20, 26, 28, 27, 29 from column K; then bytes 22, 23, 30.
  expectFlags(operative, 0, 10, {0x80, 0x08, 0x01, 0x04, 0x02, 0x10});
  // Bytes 22, 23 and 30 follow the flag columns as plain decimals: 0x16 is 22, 0x17 is 23 and 0x52
  // is 82.
  EXPECT_EQ(cellText(operative, 0, 58), "22");
  EXPECT_EQ(cellText(operative, 0, 59), "23");
  EXPECT_EQ(cellText(operative, 0, 60), "82");
  // Only record 0 is good, so every later row is empty.
  EXPECT_TRUE(operative.at(1, 0).isEmpty());
}

// One run of the operative load: the version given to FixedRun, the decimal separator, and the
// text expected in column E.
struct VersionCase {
  const char* name;
  const char* version;
  char separator;
  const char* columnE;
};

class OperativeColumnE : public testing::TestWithParam<VersionCase> {};

TEST_P(OperativeColumnE, IsWholeOnlyForVersion33) {
  const FixedImage image = operativeRecords();
  FixedRun run(image.bytes, GetParam().version);
  run.context.decimalSeparator = GetParam().separator;
  loadOper160C(run.context);
  EXPECT_EQ(cellText(run.table(kOperative), 0, 4), GetParam().columnE);
}

// The version is matched as text: "033", like "34" and no version, shows bytes 12-13 (-5) in
// tenths, and only "33" shows them whole.
INSTANTIATE_TEST_SUITE_P(Versions, OperativeColumnE,
                         testing::Values(VersionCase{"Version33", "33", '.', "-5"},
                                         VersionCase{"Version33Comma", "33", ',', "-5"},
                                         VersionCase{"Version34", "34", '.', "-0.5"},
                                         VersionCase{"Version033Comma", "033", ',', "-0,5"},
                                         VersionCase{"NoVersion", "", '.', "-0.5"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadOper160C, OperativeRecordsStayInStoredOrderWithoutGaps) {
  FixedImage image;
  for (std::int32_t k : {0, 1, 2, 7259})
    image.record(operativeArea(), k, {{0, 0x01}, {24, static_cast<std::uint8_t>(k)}});
  // Record 1 fails its checksum and record 3 has no valid day, so both must drop out and leave no
  // gap.
  image.seal(operativeArea(), 1, false);
  image.record(operativeArea(), 3, {{0, 0x0A}});  // a good checksum, no day
  FixedRun run(image.bytes);
  loadOper160C(run.context);
  const ValueArray& operative = run.table(kOperative);
  // Records 0, 2 and 7259 remain in stored order; 7259 is 0x1C5B, so byte 24 holds 0x5B, 91.
  ASSERT_EQ(goodRows(operative), 3);
  EXPECT_EQ(cellText(operative, 0, 6), "0");
  EXPECT_EQ(cellText(operative, 1, 6), "2");
  EXPECT_EQ(cellText(operative, 2, 6), std::to_string(7259 & 0xFF));
}

TEST(LoadOper160C, AnImageWithoutGoodRecordsEmptiesEveryRange) {
  FixedImage image;
  // With 0xFF in every byte no record of any area passes, so every table must have zero good rows.
  std::fill(image.bytes.begin(), image.bytes.end(), 0xFF);
  FixedRun run(image.bytes);
  loadOper160C(run.context);
  for (std::size_t t : {kOverloads, kKds, kOperative}) EXPECT_EQ(goodRows(run.table(t)), 0) << "table " << t;
}

TEST(LoadOper160C, FileEndingInsideTheOperativeRecordsShowsTheRecordsItHolds) {
  FixedImage image;
  for (std::int32_t k = 0; k < 5; ++k) image.record(operativeArea(), k, {{0, 0x01}});
  // The file ends 31 bytes into record 4, so records 0-3 are whole and record 4 is cut short.
  image.bytes.resize(static_cast<std::size_t>(operativeArea().offsetOf(4) + 31));
  FixedRun run(image.bytes);
  loadOper160C(run.context);
  EXPECT_EQ(goodRows(run.table(kOverloads)), 0);
  EXPECT_EQ(goodRows(run.table(kOperative)), 4) << "the record cut short fails its checksum";
}

TEST(LoadOper160C, CallsTheWindowInThePhaseOrderWithAGaugeStepBeforeEveryRecord) {
  FixedImage image = numberedRings();
  FixedRun run(image.bytes);
  // Sheet 2 is current, so the loader selects only sheets 3 and 4 for the later tables.
  run.context.sheetIndex = 2;
  loadOper160C(run.context);

  std::vector<int> sheets;
  std::vector<std::string> ranges;
  std::vector<std::pair<std::string, int>> phases;  // status text changes, with their progress
  std::map<std::string, std::vector<int>> steps;
  for (const Recorded& e : run.out.events) {
    if (e.kind == Recorded::Kind::Sheet) sheets.push_back(e.number);
    if (e.kind == Recorded::Kind::Cells) ranges.push_back(e.from + ":" + e.to);
    if (e.kind == Recorded::Kind::Status) {
      // Consecutive status events with the same text fold into one phase, keeping the progress of
      // its first event.
      if (phases.empty() || phases.back().first != e.from) phases.emplace_back(e.from, e.number);
      steps[e.from].push_back(e.number);
    }
  }
  EXPECT_EQ(sheets, (std::vector<int>{3, 4})) << "sheet 2 was current already";
  // A5:E2604 is 2600 rows by five columns and A5:C154 is 150 rows by three, one row per ring slot.
  EXPECT_EQ(ranges, (std::vector<std::string>{"A5:E2604", "A5:C154", "A7:BI7299"}));
  const std::string toExcel = "Загрузка в MS Excel...";
  EXPECT_EQ(phases, (std::vector<std::pair<std::string, int>>{{"Загрузка перегрузок...", 0},
                                                              {toExcel, 0},
                                                              {"Загрузка КДС...", 0},
                                                              {toExcel, 0},
                                                              {"Загрузка оперативной информации...", 0},
                                                              {toExcel, 0}}));
  // Each phase opens at 0 and then steps once before each record: 2600 + 1 = 2601, the last being
  // 2599 * 100 / 2600 = 99 in integer math.
  ASSERT_EQ(steps["Загрузка перегрузок..."].size(), 2601u);
  EXPECT_EQ(steps["Загрузка перегрузок..."][2600], 2599 * 100 / 2600);
  EXPECT_EQ(steps["Загрузка КДС..."].size(), 151u);
  // The same holds for the operative area's 7260 records: 7261 steps, ending at 99.
  EXPECT_EQ(steps["Загрузка оперативной информации..."].size(), 7261u);
  EXPECT_EQ(steps["Загрузка оперативной информации..."][7260], 99);
  // After the run the context keeps the last status text and the last sheet it selected.
  EXPECT_EQ(run.context.status, toExcel);
  EXPECT_EQ(run.context.sheetIndex, 4);
  EXPECT_EQ(run.context.lineIndex, 2) << "the interpreter moves on by one line";
}

}  // namespace
}  // namespace zel::reports::test
