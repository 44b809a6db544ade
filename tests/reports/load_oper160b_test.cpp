/*
 * Runs loadOper160B over images laid out by the Onk160B memory map and checks its six range writes
 * in order: the overload slots, four coordinate tables that each begin with a 16-bit count, and an
 * operative ring of 7168 records, 32 bytes apart. The ring's first row comes from a pointer and
 * its complement stored at byte 382, and bad records are dropped without leaving a gap. Other
 * cases trace the column each byte feeds, the row limits of the tables, a file cut off inside a
 * table, and the order of sheet, status and range calls. They also check that a second run, or a
 * second description line, writes the same cells.
 */
#include <gtest/gtest.h>

#include "fixed_image.h"
#include "reports/core/fixed_readers.h"
#include "reports/core/interpreter.h"
#include "reports/core/renderings.h"

namespace zel::reports::test {
namespace {

using automation::Value;
using automation::ValueArray;
using formats::RecordArea;

// The overload slots, 3200 of them, written to A5:D3204.
const RecordArea& overloadSlots() { return *formats::memoryMap(formats::LimiterType::Onk160B).overload; }
const RecordArea& operativeRing() { return formats::memoryMap(formats::LimiterType::Onk160B).operative.records; }
// Byte offset of the 32-bit pointer; its complement follows at 386, both little-endian as u32
// writes them.
constexpr std::int32_t kPointer = 382;

// The range writes of one report: overloads, tables 1 to 4, operative records.
enum Table : std::size_t { kOverloads, kTable1, kTable2, kTable3, kTable4, kOperative };
// Offsets of the count words of tables 1 to 4; each table's 4-byte entries follow its count.
constexpr std::int32_t kTableCounts[] = {262256, 262420, 262584, 262668};

// Besides counting the filled rows from the top, flags any filled cell after the first empty one,
// so a bad record that left a hole would fail.
std::size_t filledRows(const ValueArray& table, std::size_t column) {
  std::size_t rows = 0;
  while (rows < table.rows() && !table.at(rows, column).isEmpty()) ++rows;
  for (std::size_t r = rows; r < table.rows(); ++r) {
    if (!table.at(r, column).isEmpty()) ADD_FAILURE() << "row " << r << " after a gap";
  }
  return rows;
}

// Every operative record good, naming itself in bytes 0x0C-0x0D (column F).
FixedImage numberedRing() {
  // Record n stores n little-endian in bytes 0x0C and 0x0D, so column F names the record on each
  // row; every n is below 32768, so none reads as negative.
  FixedImage image;
  for (std::int32_t n = 0; n < operativeRing().count; ++n) {
    image.record(operativeRing(), n, {{0x0C, static_cast<std::uint8_t>(n)}, {0x0D, static_cast<std::uint8_t>(n >> 8)}});
  }
  return image;
}

// The pointer p goes to byte 382 and q, its complement in the valid cases, to byte 386.
void pointTo(FixedImage& image, std::uint32_t p, std::uint32_t q) {
  image.u32(kPointer, p);
  image.u32(kPointer + 4, q);
}

struct PointerCase {
  const char* name;
  std::uint32_t p;
  bool complement;
  std::int32_t firstRecord;
};

class OperativeRing : public testing::TestWithParam<PointerCase> {};

// The rows always cover all 7168 records, starting at firstRecord and wrapping modulo 7168, while
// column A numbers the rows from 0.
TEST_P(OperativeRing, StartsAtTheRecordThatAValidPairNames) {
  FixedImage image = numberedRing();
  pointTo(image, GetParam().p, GetParam().complement ? ~GetParam().p : GetParam().p);
  FixedRun run(image.bytes);
  loadOper160B(run.context);
  const ValueArray& operative = run.table(kOperative);
  ASSERT_EQ(filledRows(operative, 0), 7168u);
  const std::int32_t first = GetParam().firstRecord;
  EXPECT_EQ(cellText(operative, 0, 5), std::to_string(first));
  EXPECT_EQ(cellText(operative, 1, 5), std::to_string((first + 1) % 7168));
  EXPECT_EQ(cellText(operative, 7167, 5), std::to_string((first + 7167) % 7168));
  EXPECT_EQ(operative.at(7167, 0), Value(7167));
}

// The ring runs from byte 32768 to 262144 in 32-byte steps, so pointer 32768 + 32 * 100 + 7 rounds
// down to record 100. A pointer below or past the ring, 0x80000000, or a pair that are not
// complements each falls back to record 0.
INSTANTIATE_TEST_SUITE_P(Cases, OperativeRing,
                         testing::Values(PointerCase{"LastRecord", 32768 + 32 * 7167, true, 7167},
                                         PointerCase{"OffARecordBoundary", 32768 + 32 * 100 + 7, true, 100},
                                         PointerCase{"FirstRecord", 32768, true, 0},
                                         PointerCase{"NotTheComplement", 32768 + 32 * 100, false, 0},
                                         PointerCase{"JustBelowTheRing", 32767, true, 0},
                                         PointerCase{"FarBelowTheRing", 1000, true, 0},
                                         PointerCase{"NegativeFarBelowTheRing", 0x80000000u, true, 0},
                                         PointerCase{"JustPastTheRing", 262144, true, 0},
                                         PointerCase{"FarPastTheRing", 262144 + 32 * 50, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Record 5 fails its checksum, and record 6 changes only byte 31, which its checksum does not
// cover; 7167 rows are filled, record 6 sits in row 5, and column A reads 5 there, counting rows
// written rather than records.
TEST(LoadOper160B, BadRecordsLeaveNoGapAndColumnACountsTheRowsWritten) {
  FixedImage image = numberedRing();
  image.seal(operativeRing(), 5, false);
  image.record(operativeRing(), 6, {{31, 0x5A}});  // outside the checksum
  FixedRun run(image.bytes);
  loadOper160B(run.context);
  const ValueArray& operative = run.table(kOperative);
  ASSERT_EQ(filledRows(operative, 0), 7167u);
  EXPECT_EQ(cellText(operative, 4, 5), "4");
  EXPECT_EQ(cellText(operative, 5, 5), "6");
  EXPECT_EQ(operative.at(5, 0), Value(5));
}

struct KindCase {
  std::uint8_t kind;
  const char* columnB;
};

class RecordKind : public testing::TestWithParam<KindCase> {};

// Byte 31 picks the form of column B built from bytes 0x19 to 0x1B: kinds 0x91 and 0xA0 give the
// date 07.08.26 in byte order, while 0x90 and 0xFF give the reversed time 26:08:07.
TEST_P(RecordKind, MakesColumnBADateOrATimeOfDay) {
  FixedImage image;
  image.record(operativeRing(), 0, {{0x19, 0x07}, {0x1A, 0x08}, {0x1B, 0x26}, {31, GetParam().kind}});
  FixedRun run(image.bytes);
  loadOper160B(run.context);
  EXPECT_EQ(cellText(run.table(kOperative), 0, 1), GetParam().columnB);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecordKind,
                         testing::Values(KindCase{0x91, "07.08.26"}, KindCase{0xA0, "07.08.26"},
                                         KindCase{0x90, "26:08:07"}, KindCase{0xFF, "26:08:07"}),
                         [](const auto& info) { return "Kind" + hexText(info.param.kind); });

TEST(LoadOper160B, OperativeColumnsTakeTheirBytes) {
  FixedImage image;
  image.record(operativeRing(), 0,
               {{0x00, 0xF6}, {0x01, 0xFF}, {0x02, 0xB0}, {0x03, 0x04}, {0x04, 0x01}, {0x05, 0x00}, {0x06, 0x7B},
                {0x07, 0x00}, {0x08, 0x55}, {0x0A, 0xFF}, {0x0B, 0xFF}, {0x0C, 0x00}, {0x0D, 0x80}, {0x0E, 0x64},
                {0x10, 0x01}, {0x11, 0x80}, {0x12, 0x02}, {0x13, 0x40}, {0x14, 0x04}, {0x15, 0x20}, {0x16, 0x08},
                {0x17, 0x10}, {0x18, 0xFA}, {0x1C, 0x03}, {0x1D, 0xC8}});
  FixedRun run(image.bytes);
  // A comma separator set on the context appears in every decimal text.
  run.context.decimalSeparator = ',';
  loadOper160B(run.context);
  const ValueArray& operative = run.table(kOperative);
  // 76 columns, A to BX.
  ASSERT_EQ(operative.columns(), 76u);
  EXPECT_EQ(operative.at(0, 0), Value(0));
  // Bytes 0x0C and 0x0D hold 0x8000, shown in column F as the signed value -32768; bytes 0x02 and
  // 0x03 hold 0x04B0 = 1200, shown in hundredths as 12.
  const std::vector<std::pair<std::size_t, std::string>> texts = {{2, "12"},   {3, "0,01"}, {4, "-0,01"}, {5, "-32768"},
                                                                  {6, "1"},    {7, "250"},  {8, "12,3"},  {9, "-1"},
                                                                  {74, "200"}, {75, "3"}};
  for (const auto& [column, expected] : texts)
    EXPECT_EQ(cellText(operative, 0, column), expected) << "column " << column;
  // The high byte of each flag word first: 0x11, 0x10, 0x13, 0x12, 0x15, 0x14, 0x17, 0x16 from column K.
  expectFlags(operative, 0, 10, {0x80, 0x01, 0x40, 0x02, 0x20, 0x04, 0x10, 0x08});
}

// Slots 0 and 3199 are good and slot 1 is resealed bad, so the rows are slot 0, then slot 3199.
TEST(LoadOper160B, OverloadSlotsAreListedInStorageOrder) {
  FixedImage image;
  image.record(overloadSlots(), 0,
               {{0, 0xB0}, {1, 0x04}, {2, 0xFF}, {3, 0xFF}, {4, 0x7D}, {5, 0x31}, {6, 0x12}, {7, 0x99}});
  image.record(overloadSlots(), 1, {{4, 1}});
  image.seal(overloadSlots(), 1, false);
  image.record(overloadSlots(), 3199, {{4, 2}, {9, 0x77}});  // byte 9 lies outside the checksum
  FixedRun run(image.bytes);
  loadOper160B(run.context);
  const ValueArray& overloads = run.table(kOverloads);
  ASSERT_EQ(overloads.rows(), 3200u);
  ASSERT_EQ(overloads.columns(), 4u);
  ASSERT_EQ(filledRows(overloads, 0), 2u) << "slots of zero bytes fail the checksum";
  // Slot 0's bytes 5 to 7 hold 0x31, 0x12 and 0x99, shown as the date 31.12.99; byte 4, 0x7D =
  // 125, fills column D.
  EXPECT_EQ(cellText(overloads, 0, 0), "31.12.99");
  EXPECT_EQ(cellText(overloads, 0, 1), "12");
  EXPECT_EQ(cellText(overloads, 0, 2), "-0.01");
  EXPECT_EQ(cellText(overloads, 0, 3), "125");
  EXPECT_EQ(cellText(overloads, 1, 3), "2") << "slot 1 left out";
}

struct CountCase {
  Table table;
  std::uint16_t count;
  std::size_t rows;
};

class CoordinateTable : public testing::TestWithParam<CountCase> {};

// Each entry is two 16-bit words: the first, 100 * (k + 1), shows in hundredths as k + 1 in column
// A, and 0xFFFF shows as -0.01 in column B, so the last row reads as the row count.
TEST_P(CoordinateTable, FillsAsManyRowsAsItsCountUpToItsMaximum) {
  FixedImage image;
  const std::int32_t countAt = kTableCounts[GetParam().table - kTable1];
  image.u16(countAt, GetParam().count);
  for (std::int32_t k = 0; k < 40; ++k) {
    // Stops writing entries once one would pass byte 262770.
    if (countAt + 2 + 4 * k + 4 > 262770) break;
    image.u16(countAt + 2 + 4 * k, static_cast<std::uint16_t>(100 * (k + 1)));
    image.u16(countAt + 4 + 4 * k, 0xFFFF);
  }
  FixedRun run(image.bytes);
  loadOper160B(run.context);
  const ValueArray& table = run.table(GetParam().table);
  // Tables 1 and 2 have 40 rows and tables 3 and 4 have 20, whatever the count says.
  EXPECT_EQ(table.rows(), GetParam().table <= kTable2 ? 40u : 20u);
  ASSERT_EQ(filledRows(table, 0), GetParam().rows);
  if (GetParam().rows == 0) return;
  EXPECT_EQ(cellText(table, 0, 0), "1");
  EXPECT_EQ(cellText(table, 0, 1), "-0.01");
  EXPECT_EQ(cellText(table, GetParam().rows - 1, 0), std::to_string(GetParam().rows));
}

// A count above the table's row limit, such as 41 or 0xFFFF in table 1 or 21 in table 3, fills no
// row at all rather than the first rows.
INSTANTIATE_TEST_SUITE_P(Counts, CoordinateTable,
                         testing::Values(CountCase{kTable1, 40, 40}, CountCase{kTable1, 41, 0},
                                         CountCase{kTable1, 0xFFFF, 0}, CountCase{kTable2, 3, 3},
                                         CountCase{kTable3, 20, 20}, CountCase{kTable3, 21, 0},
                                         CountCase{kTable4, 20, 20}, CountCase{kTable4, 0, 0}));

TEST(LoadOper160B, AnImageOfFFBytesWritesEveryRangeEmpty) {
  FixedImage image;
  // With every byte 0xFF, no count, pointer pair or record is accepted, and all six ranges are
  // written empty.
  std::fill(image.bytes.begin(), image.bytes.end(), 0xFF);
  FixedRun run(image.bytes);
  loadOper160B(run.context);
  for (std::size_t t = kOverloads; t <= kOperative; ++t) EXPECT_EQ(filledRows(run.table(t), 0), 0u) << "range " << t;
}

TEST(LoadOper160B, AFileEndingInsideATableReadsZeroPastItsEnd) {
  FixedImage image;
  image.u16(kTableCounts[0], 40);
  for (std::int32_t k = 0; k < 40; ++k) image.u16(kTableCounts[0] + 2 + 4 * k, 100);
  // The file stops after the first byte of entry 10: that entry reads 0x0064 = 100 from the byte
  // left and a zero high byte, showing 1, and entries 11 to 39 read as zero but still fill rows up
  // to the count of 40.
  image.bytes.resize(kTableCounts[0] + 2 + 4 * 10 + 1);  // entry 10 cut after one byte
  FixedRun run(image.bytes);
  loadOper160B(run.context);
  const ValueArray& table = run.table(kTable1);
  ASSERT_EQ(filledRows(table, 0), 40u);
  EXPECT_EQ(cellText(table, 9, 0), "1");
  EXPECT_EQ(cellText(table, 10, 0), "1") << "low byte read, high byte zero";
  EXPECT_EQ(cellText(table, 11, 0), "0");
  // Table 2 and the ring lie wholly past the cut and read as zero bytes, giving a count of 0 and
  // no good record.
  EXPECT_EQ(filledRows(run.table(kTable2), 0), 0u);
  EXPECT_EQ(filledRows(run.table(kOperative), 0), 0u);
}

// Only the gauge moves between writes: 75 after the overloads, 5 more after each table, and 100
// before the ring; sheet 2 holds the overloads, sheet 3 the tables and sheet 4 the ring.
TEST(LoadOper160B, MovesOnlyTheGaugeBetweenItsSixRangeWrites) {
  FixedImage image = numberedRing();
  FixedRun run(image.bytes);
  run.context.status = "Загрузка данных из файла...";
  loadOper160B(run.context);
  std::vector<std::string> calls;
  for (const Recorded& e : run.out.events) {
    switch (e.kind) {
      case Recorded::Kind::Sheet: calls.push_back("sheet " + std::to_string(e.number)); break;
      case Recorded::Kind::Cells: calls.push_back(e.from + ":" + e.to); break;
      case Recorded::Kind::Status: calls.push_back(e.from + " " + std::to_string(e.number)); break;
      case Recorded::Kind::Cell: calls.push_back("cell"); break;
    }
  }
  const std::string s = "Загрузка данных из файла... ";
  EXPECT_EQ(calls, (std::vector<std::string>{"sheet 2", "A5:D3204", s + "75", "sheet 3", "B14:C53", s + "80", "F14:G53",
                                             s + "85", "J14:K33", s + "90", "N14:O33", s + "95", "sheet 4", s + "100",
                                             "A7:BX7174"}));
  // Sheet 4 stays current, and the context records it.
  EXPECT_EQ(run.context.sheetIndex, 4);
  EXPECT_EQ(run.context.lineIndex, 2);
}

TEST(LoadOper160B, RunsAgainForASecondLineWithTheSameCells) {
  FixedImage image = numberedRing();
  FixedRun run(image.bytes);
  loadOper160B(run.context);
  // Six sheet selects in all: the second run selects sheets 2, 3 and 4 again, starting from sheet
  // 4 as current.
  loadOper160B(run.context);
  EXPECT_EQ(run.out.only(Recorded::Kind::Sheet).size(), 6u);
  for (std::size_t t = kOverloads; t <= kOperative; ++t) {
    const ValueArray& first = run.table(t);
    // Range write t of the second run is write t + 6 overall.
    const ValueArray& second = run.table(t + 6);
    for (std::size_t r = 0; r < first.rows(); ++r) {
      for (std::size_t c = 0; c < first.columns(); ++c) ASSERT_EQ(first.at(r, c), second.at(r, c));
    }
  }
}

TEST(LoadOper160B, EachOper160BLineOfADescriptionRunsTheReaderOnce) {
  // Four lines, with Oper160B at indices 2 and 3.
  ReaderFixture f("ОНК-160Б\tt.xltx\r\nsecond\r\nx\t\t\tOper160B\r\nx\t\t\tOper160B\r\n", numberedRing().bytes);
  interpretDescription(f.ctx);
  EXPECT_EQ(f.out.only(Recorded::Kind::Cells).size(), 12u);
  EXPECT_EQ(f.out.progressValues(), (std::vector<int>{0, 50, 75, 80, 85, 90, 95, 100, 75, 75, 80, 85, 90, 95, 100}));
  // The reader reports with the context's status, so every report keeps the interpreter's loading
  // text.
  for (const Recorded& e : f.out.only(Recorded::Kind::Status)) EXPECT_EQ(e.from, kLoadingStatus);
  EXPECT_EQ(f.out.events.back().kind, Recorded::Kind::Sheet) << "sheet 1 shown at the end";
}

}  // namespace
}  // namespace zel::reports::test
