/*
 * Runs loadOper140 over images laid out by the Onk140M map's operative record ring and checks the
 * reader's single range write row by row. Each record begins with five BCD stamp bytes that hold
 * no year: the cases fix the clock through localNow and show which year is chosen, how bad fields
 * are replaced, and which dates give no row. Other cases show that rows start after the newest
 * good record and wrap round the ring; that bad checksums, impossible dates, the block after the
 * ring and a record cut off by the file's end are left out; which bytes feed which columns; and
 * what window calls the reader makes.
 */
#include <gtest/gtest.h>

#include "fixed_image.h"
#include "reports/core/fixed_readers.h"

namespace zel::reports::test {
namespace {

using automation::Value;
using automation::ValueArray;
using formats::RecordArea;
using namespace std::chrono;

// The ring holds 11000 records, as record 10999 and the 11000-row table show.
const RecordArea& ring() { return formats::memoryMap(formats::LimiterType::Onk140M).operative.records; }

// Rows are written packed from the top, so counting stops at the first empty cell in column A.
std::size_t filledRows(const ValueArray& table) {
  std::size_t rows = 0;
  while (rows < table.rows() && !table.at(rows, 0).isEmpty()) ++rows;
  return rows;
}

// The five stamp bytes in record order: seconds, minutes, hours, day, month.
struct StampBytes {
  // The fields are in storage order, so putRecord writes them as bytes 0 to 4.
  std::uint8_t seconds, minutes, hours, day, month;
};

// record() writes over the bytes already there without clearing them and reseals each time, so
// after the second call the checksum covers the stamp and the extra bytes together.
void putRecord(FixedImage& image, std::int32_t n, StampBytes s, std::initializer_list<ByteAt> more = {}) {
  image.record(ring(), n, {{0, s.seconds}, {1, s.minutes}, {2, s.hours}, {3, s.day}, {4, s.month}});
  image.record(ring(), n, more);
}

// Builds a local time, used both as the clock and to state expected years; minutes and seconds
// default to 0.
constexpr local_seconds at(int y, unsigned m, unsigned d, int h, int min = 0, int s = 0) {
  return local_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min) + seconds(s);
}

// A report of `image` as it is built at `now`.
struct Run140 {
  // FixedRun keeps a reference to image.bytes, so the image must outlive the report; localNow is
  // set before the reader runs because the reader takes the year from it.
  Run140(const FixedImage& image, local_seconds now) : run(image.bytes) {
    run.context.localNow = [now] { return now; };
    loadOper140(run.context);
  }
  // The reader's only range write, at index 0.
  const ValueArray& rows() const { return run.table(0); }
  FixedRun run;
};

// Noon on 15 June 2026, the clock for most cases.
constexpr local_seconds kJune = at(2026, 6, 15, 12);

struct StampCase {
  const char* name;
  StampBytes bytes;
  local_seconds now;
  const char* shown;  // nullptr: no row
};

class TimeStamp : public testing::TestWithParam<StampCase> {};

TEST_P(TimeStamp, ShowsTheYearOfTheCurrentYearRuleAndItsReplacedFields) {
  FixedImage image;
  putRecord(image, 0, GetParam().bytes);
  const Run140 report(image, GetParam().now);
  if (!GetParam().shown) {
    EXPECT_EQ(filledRows(report.rows()), 0u);
    return;
  }
  ASSERT_EQ(filledRows(report.rows()), 1u);
  EXPECT_EQ(cellText(report.rows(), 0, 0), GetParam().shown);
}

// A stamp later in the year than now belongs to last year: 1 December read in June is 2025, 15
// June 12:00:01 read at 12:00 is 2025, and a stamp equal to now stays in 2026. Fields out of range
// read as their lowest value (hours 0x24 as 00, day 0x32 as 01, month 0x13 as 01), while minutes
// 0x0C print as tens 0 and units 12. A date that does not exist in the chosen year gives no row:
// 29 February at 01:00, read at midnight that day, falls into 2027.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeStamp,
    testing::Values(
        StampCase{"DecemberReadInJuneIsLastYear", {0x05, 0x04, 0x03, 0x01, 0x12}, kJune, "01.12.2025 03:04:05"},
        StampCase{"EarlierTodayIsThisYear", {0x00, 0x30, 0x10, 0x15, 0x06}, kJune, "15.06.2026 10:30:00"},
        StampCase{"LaterTodayIsLastYear", {0x01, 0x00, 0x12, 0x15, 0x06}, kJune, "15.06.2025 12:00:01"},
        StampCase{"NowIsThisYear", {0x00, 0x00, 0x12, 0x15, 0x06}, kJune, "15.06.2026 12:00:00"},
        StampCase{
            "JuneReadInDecemberIsThisYear", {0x00, 0x00, 0x12, 0x15, 0x06}, at(2026, 12, 1, 8), "15.06.2026 12:00:00"},
        StampCase{"HoursAbove23", {0x00, 0x00, 0x24, 0x01, 0x02}, kJune, "01.02.2026 00:00:00"},
        StampCase{"MinutesAbove59", {0x00, 0x60, 0x01, 0x01, 0x02}, kJune, "01.02.2026 01:00:00"},
        StampCase{"SecondsAbove59", {0x7F, 0x00, 0x01, 0x01, 0x02}, kJune, "01.02.2026 01:00:00"},
        StampCase{"DayAbove31", {0x00, 0x00, 0x01, 0x32, 0x02}, kJune, "01.02.2026 01:00:00"},
        StampCase{"MonthAbove12", {0x00, 0x00, 0x01, 0x05, 0x13}, kJune, "05.01.2026 01:00:00"},
        StampCase{"UnitsAboveNineGiveThreeCharacters", {0x00, 0x0C, 0x01, 0x05, 0x01}, kJune, "05.01.2026 01:012:00"},
        StampCase{"IgnoredHighBits", {0x80, 0x80, 0xC1, 0xC5, 0xE1}, kJune, "05.01.2026 01:00:00"},
        StampCase{"DayZeroHasNoDate", {0x00, 0x00, 0x01, 0x00, 0x01}, kJune, nullptr},
        StampCase{"MonthZeroHasNoDate", {0x00, 0x00, 0x01, 0x05, 0x00}, kJune, nullptr},
        StampCase{"ThirtyFirstOfAprilHasNoDate", {0x00, 0x00, 0x01, 0x31, 0x04}, kJune, nullptr},
        StampCase{"TwentyNinthOfFebruaryOfACommonYear", {0x00, 0x00, 0x01, 0x29, 0x02}, kJune, nullptr},
        StampCase{"TwentyNinthOfFebruaryOfALeapYear",
                  {0x00, 0x00, 0x01, 0x29, 0x02},
                  at(2028, 3, 1, 0),
                  "29.02.2028 01:00:00"},
        StampCase{
            "TwentyNinthOfFebruaryMovedIntoACommonYear", {0x00, 0x00, 0x01, 0x29, 0x02}, at(2028, 2, 29, 0), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A stamp of day `day` of January 2026, one hour per record.
StampBytes january(int day, int hour = 0) {
  // Each decimal digit goes in its own nibble: 30 becomes 3 * 16 + 0 = 0x30, the form the stamp
  // bytes take.
  const auto bcd = [](int v) { return static_cast<std::uint8_t>(v / 10 * 16 + v % 10); };
  return {0, 0, bcd(hour), bcd(day), 0x01};
}

// Record 500 holds the latest stamp, so rows run 501, then 10999, wrap to 10, and end with 500;
// column H shows byte 21.
TEST(LoadOper140, RowsBeginAfterTheNewestRecord) {
  FixedImage image;
  putRecord(image, 10, january(3), {{21, 10}});
  putRecord(image, 500, january(9), {{21, 50}});  // the newest
  putRecord(image, 501, january(1), {{21, 51}});
  putRecord(image, 10999, january(2), {{21, 99}});
  const Run140 report(image, kJune);
  ASSERT_EQ(filledRows(report.rows()), 4u);
  EXPECT_EQ(cellText(report.rows(), 0, 7), "51");
  EXPECT_EQ(cellText(report.rows(), 1, 7), "99");
  EXPECT_EQ(cellText(report.rows(), 2, 7), "10");
  EXPECT_EQ(cellText(report.rows(), 3, 7), "50");
}

// Records 3 and 7 share the latest stamp, and record 3 counts as newest: the rows run 7, 8, then
// 3.
TEST(LoadOper140, TheLowestOfEqualNewestStampsIsNewest) {
  FixedImage image;
  putRecord(image, 3, january(9), {{21, 3}});
  putRecord(image, 7, january(9), {{21, 7}});
  putRecord(image, 8, january(1), {{21, 8}});
  const Run140 report(image, kJune);
  ASSERT_EQ(filledRows(report.rows()), 3u);
  EXPECT_EQ(cellText(report.rows(), 0, 7), "7");
  EXPECT_EQ(cellText(report.rows(), 2, 7), "3");
}

// When the newest record is the last slot, the next record wraps to slot 0, so the rows keep
// stored order.
TEST(LoadOper140, NewestLastRecordListsTheRingInStoredOrder) {
  FixedImage image;
  putRecord(image, 0, january(1), {{21, 1}});
  putRecord(image, 10999, january(9), {{21, 2}});
  const Run140 report(image, kJune);
  ASSERT_EQ(filledRows(report.rows()), 2u);
  EXPECT_EQ(cellText(report.rows(), 0, 7), "1");
  EXPECT_EQ(cellText(report.rows(), 1, 7), "2");
}

TEST(LoadOper140, StampsBefore1999LeaveRecord0Newest) {
  FixedImage image;
  putRecord(image, 0, january(5), {{21, 0}});
  putRecord(image, 1, january(5), {{21, 1}});
  // Read on 1 January 1999 at midnight: January stamps later in the day fall into 1998.
  const Run140 report(image, at(1999, 1, 1, 0));
  ASSERT_EQ(filledRows(report.rows()), 2u);
  // Both stamps land in 1998 and are equal, so record 0 is newest and record 1 comes first.
  EXPECT_EQ(cellText(report.rows(), 0, 0), "05.01.1998 00:00:00");
  EXPECT_EQ(cellText(report.rows(), 0, 7), "1") << "rows start after record 0";
  EXPECT_EQ(cellText(report.rows(), 1, 7), "0");
}

// Record 5 has the latest stamp but a bad checksum, and record 6 has a 31 April stamp; with both
// left out, record 4 (2 January) is newest, so the rows are 7, then 4.
TEST(LoadOper140, BadAndDatelessRecordsAreLeftOutOfBothPasses) {
  FixedImage image;
  putRecord(image, 4, january(2), {{21, 4}});
  putRecord(image, 5, january(30), {{21, 5}});
  image.seal(ring(), 5, false);                           // the latest stamp, a bad checksum
  putRecord(image, 6, {0, 0, 0, 0x31, 0x04}, {{21, 6}});  // no such date
  putRecord(image, 7, january(1), {{21, 7}});
  const Run140 report(image, kJune);
  ASSERT_EQ(filledRows(report.rows()), 2u);
  EXPECT_EQ(cellText(report.rows(), 0, 7), "7");
  EXPECT_EQ(cellText(report.rows(), 1, 7), "4");
}

TEST(LoadOper140, TheLongTermBlockAfterTheRingIsNeverARecord) {
  FixedImage image;
  putRecord(image, 2, january(1), {{21, 2}});
  // 24 good bytes at 264000 with a later stamp.
  image.record(RecordArea{264000, 24, 1, 24}, 0, {{2, 0x23}, {3, 0x31}, {4, 0x05}, {21, 77}});
  const Run140 report(image, kJune);
  // Only record 2 appears, so the block at 264000 is not read as a ring record, even though its
  // stamp is later and its checksum good.
  ASSERT_EQ(filledRows(report.rows()), 1u);
  EXPECT_EQ(cellText(report.rows(), 0, 7), "2");
}

TEST(LoadOper140, ColumnsTakeTheirBytes) {
  FixedImage image;
  putRecord(image, 0, january(2),
            {{5, 0xFF},
             {6, 0xFF},
             {7, 0xFF},
             {8, 0xFF},
             {9, 0xF6},
             {10, 0xFF},
             {11, 0x7B},
             {12, 0x00},
             {13, 0xD2},
             {14, 0x04},
             {15, 0x64},
             {16, 0x00},
             {17, 0x81},
             {18, 0x40},
             {19, 0xA5},
             {20, 0x01},
             {21, 0xFF},
             {22, 0x4A}});
  putRecord(image, 1, january(1), {{7, 0x0F}, {8, 0xFC}, {22, 0x07}});
  const Run140 report(image, kJune);
  const ValueArray& rows = report.rows();
  // The range always has one row per ring record (11000) and 35 columns, A to AI.
  ASSERT_EQ(rows.rows(), 11000u);
  ASSERT_EQ(rows.columns(), 35u);
  ASSERT_EQ(filledRows(rows), 2u);
  // Row 0 is record 1, the one after the newest.
  EXPECT_EQ(cellText(rows, 0, 1), "1.5") << "bits 2-7 of byte 8 are not shown";
  EXPECT_EQ(cellText(rows, 0, 34), "07");
  // Column B of record 0 is bytes 7 and 8, with byte 8 cut to its low two bits: 0x3FF = 1023,
  // shown in tenths as 102.3. Column AI prints byte 22 as its two nibbles, so 0x4A gives "4"
  // followed by "10".
  const std::vector<std::pair<std::size_t, std::string>> texts = {{0, "02.01.2026 00:00:00"},
                                                                  {1, "102.3"},
                                                                  {2, "-0.01"},
                                                                  {3, "12.34"},
                                                                  {4, "12.3"},
                                                                  {5, "-1"},
                                                                  {6, "1"},
                                                                  {7, "255"},
                                                                  {32, "10"},
                                                                  {33, "5"},
                                                                  {34, "410"}};
  for (const auto& [column, expected] : texts) EXPECT_EQ(cellText(rows, 1, column), expected) << "column " << column;
  // Bytes 17, 18, 20 from column I.
  expectFlags(rows, 1, 8, {0x81, 0x40, 0x01});
}

TEST(LoadOper140, AFileEndingInsideTheRingShowsTheRecordsItHolds) {
  FixedImage image;
  for (std::int32_t n = 0; n < 4; ++n) putRecord(image, n, january(n + 1), {{21, static_cast<std::uint8_t>(n)}});
  // Cutting the file 23 bytes into record 3 leaves record 3 out, and record 2, with the latest
  // stamp, is newest.
  image.bytes.resize(static_cast<std::size_t>(ring().offsetOf(3) + 23));
  const Run140 report(image, kJune);
  ASSERT_EQ(filledRows(report.rows()), 3u);
  EXPECT_EQ(cellText(report.rows(), 0, 7), "0") << "record 2 is newest; rows wrap from record 3 round to it";
  EXPECT_EQ(cellText(report.rows(), 2, 7), "2");
}

TEST(LoadOper140, MakesItsThreeWindowCallsWithTheStatusUnchanged) {
  FixedImage image;
  putRecord(image, 0, january(1));
  FixedRun run(image.bytes);
  // The status set before the call is the text its one progress report carries, at 100.
  run.context.status = "Загрузка в MS Excel...";
  loadOper140(run.context);
  ASSERT_EQ(run.out.events.size(), 3u);
  EXPECT_EQ(run.out.events[0].kind, Recorded::Kind::Sheet);
  EXPECT_EQ(run.out.events[0].number, 2);
  EXPECT_EQ(run.out.events[1].kind, Recorded::Kind::Status);
  EXPECT_EQ(run.out.events[1].from, "Загрузка в MS Excel...");
  EXPECT_EQ(run.out.events[1].number, 100);
  // 11000 rows starting at row 7 end at row 11006.
  EXPECT_EQ(run.out.events[2].from + ":" + run.out.events[2].to, "A7:AI11006");
  // lineIndex ends past the reader's line, at 2.
  EXPECT_EQ(run.context.lineIndex, 2);

  // Sheet 2 is already current, so the second call selects no sheet and adds only its status
  // report and its range write.
  loadOper140(run.context);
  EXPECT_EQ(run.out.events.size(), 5u) << "sheet 2 is current for a second line";
}

TEST(LoadOper140, NoGoodRecordWritesTheRangeEmpty) {
  FixedImage image;
  const Run140 report(image, kJune);
  EXPECT_EQ(filledRows(report.rows()), 0u);
  // With no good record, all 11000 rows are still written, every one empty.
  EXPECT_EQ(report.rows().rows(), 11000u);
}

}  // namespace
}  // namespace zel::reports::test
