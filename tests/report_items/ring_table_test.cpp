#include "reports/core/ring_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "formats/checksum.h"
#include "reports/automation/number_text.h"
#include "tests/report_items/item_lines.h"

namespace zel::reports {
namespace {

using automation::Value;
using automation::ValueArray;
using test::ItemFixture;
using test::line;
using test::Recorded;
using Bytes = std::vector<std::uint8_t>;
using Rows = std::vector<std::vector<std::string>>;

// A ring of records of 8 bytes from offset 16, bytes 0 to 6 checksummed (byte 6 the check byte), byte 7
// outside. Record i holds i, 34 12, the BCD date 15 03 12, the check byte and a flag byte (bit 2 set in
// the odd records). The pointer pair lies at offset 0.
constexpr std::int32_t kFirst = 16;
constexpr std::int32_t kSize = 8;

Bytes ring(int count, const std::set<int>& bad = {}) {
  Bytes data(static_cast<std::size_t>(kFirst + count * kSize), 0);
  for (int i = 0; i < count; ++i) {
    std::uint8_t* r = &data[static_cast<std::size_t>(kFirst + i * kSize)];
    const Bytes body = {static_cast<std::uint8_t>(i), 0x34, 0x12, 0x15, 0x03, 0x12};
    std::copy(body.begin(), body.end(), r);
    r[6] = static_cast<std::uint8_t>(formats::blockChecksumByte(body) + (bad.contains(i) ? 1 : 0));
    r[7] = i % 2 ? 0x04 : 0x00;
  }
  return data;
}

// Stores the pointer pair: 16-bit values for width 4, 32-bit ones for width 8.
Bytes withPointer(Bytes data, int width, std::int64_t p, std::int64_t q) {
  for (int i = 0; i < width / 2; ++i) {
    data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(p >> (8 * i));
    data[static_cast<std::size_t>(width / 2 + i)] = static_cast<std::uint8_t>(q >> (8 * i));
  }
  return data;
}

std::int64_t recordPointer(int record) { return kFirst + record * kSize; }

std::string header(int columns, int count, int pointerWidth = 4, const char* sheet = "2") {
  return line({"", "0", std::to_string(columns), "AddrCycle", std::to_string(pointerWidth), std::to_string(count),
               sheet, "A7", "D20", std::to_string(kSize), "6", std::to_string(kFirst)});
}

std::string column(const char* word, const char* offset, const char* width, const char* scale, const char* target,
                   const char* bitText = "") {
  return line({"", offset, "", word, width, scale, bitText, target});
}

const std::string kRecordNumber = column("CycleInt", "0", "1", "1", "0");

// The written table as texts, "" for an empty cell; every filled cell must be a text that is not empty, or
// a number as its text is typed (then the text it is typed as).
Rows texts(const ValueArray& table) {
  Rows rows(table.rows(), std::vector<std::string>(table.columns()));
  for (std::size_t r = 0; r < table.rows(); ++r) {
    for (std::size_t c = 0; c < table.columns(); ++c) {
      const Value& value = table.at(r, c);
      if (value.isEmpty()) continue;
      if (const automation::TypedNumber* typed = value.typedNumber()) {
        rows[r][c] = automation::typedText(*typed);
        continue;
      }
      EXPECT_NE(value.text(), nullptr) << "row " << r << ", column " << c;
      if (!value.text()) continue;
      EXPECT_FALSE(value.text()->empty()) << "row " << r << ", column " << c;
      rows[r][c] = *value.text();
    }
  }
  return rows;
}

struct Written {
  std::vector<Recorded> events;
  Rows rows;
  int lineIndex = 0;
};

Written readRing(const std::vector<std::string>& lines, Bytes data, char separator = '.') {
  ItemFixture f(lines, std::move(data), "ОНК-160М", separator);
  ReadAddrCycle(f.ctx);
  Written written{f.out.events, {}, f.ctx.lineIndex};
  const auto cells = f.out.only(Recorded::Kind::Cells);
  EXPECT_EQ(cells.size(), 1u);
  if (cells.empty()) return written;
  EXPECT_TRUE(cells.front().bySource);  // made a window of rows at a time, never held whole by the workbook
  written.rows = texts(cells.front().values);
  return written;
}

// The first column of the rows: the record numbers in row order, "" for the empty rows.
std::vector<std::string> firstColumn(const Rows& rows) {
  std::vector<std::string> column;
  for (const auto& row : rows) column.push_back(row.at(0));
  return column;
}

TEST(RingTable, VisitsFromThePointersRecordWithOneWrap) {
  struct Case {
    const char* name;
    Bytes data;
    int pointerWidth;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"pointer at record 5",
       withPointer(ring(8), 4, recordPointer(5), ~recordPointer(5)),
       4,
       {"5", "6", "7", "0", "1", "2", "3", "4", ""}},
      {"32-bit pointer at record 7",
       withPointer(ring(8), 8, recordPointer(7), ~recordPointer(7)),
       8,
       {"7", "0", "1", "2", "3", "4", "5", "6", ""}},
      {"failed complement starts at 0",
       withPointer(ring(8), 4, recordPointer(5), recordPointer(5)),
       4,
       {"0", "1", "2", "3", "4", "5", "6", "7", ""}},
      {"pointer into a record rounds down",
       withPointer(ring(8), 4, recordPointer(3) + 5, ~(recordPointer(3) + 5)),
       4,
       {"3", "4", "5", "6", "7", "0", "1", "2", ""}},
      {"no pointer",
       withPointer(ring(8), 4, recordPointer(5), ~recordPointer(5)),
       0,
       {"0", "1", "2", "3", "4", "5", "6", "7", ""}},
      {"pointer past the ring starts at 0",
       withPointer(ring(8), 4, recordPointer(8), ~recordPointer(8)),
       4,
       {"0", "1", "2", "3", "4", "5", "6", "7", ""}},
      {"0x8000 is negative: starts at 0",
       withPointer(ring(8), 4, 0x8000, 0x7FFF),
       4,
       {"0", "1", "2", "3", "4", "5", "6", "7", ""}},
      {"bad records give no row",
       withPointer(ring(8, {6, 0}), 4, recordPointer(5), ~recordPointer(5)),
       4,
       {"5", "7", "1", "2", "3", "4", "", "", ""}},
      {"every record bad", withPointer(ring(8, {0, 1, 2, 3, 4, 5, 6, 7}), 4, recordPointer(5), ~recordPointer(5)), 4,
       std::vector<std::string>(9)},
  };
  for (const Case& c : cases) {
    const Written w = readRing({header(1, 8, c.pointerWidth), kRecordNumber}, c.data);
    EXPECT_EQ(firstColumn(w.rows), c.rows) << c.name;
  }
}

TEST(RingTable, RecordsPastTheEndOfTheFileAreBad) {
  Bytes data = ring(3, {1});
  data.resize(data.size() - 1);  // record 2 loses its last byte, which the checksum does not cover
  Written w = readRing({header(1, 3, 0), kRecordNumber}, data);
  EXPECT_EQ(firstColumn(w.rows), (std::vector<std::string>{"0", "2", "", ""}));
  data.resize(data.size() - 2);  // and now its check byte
  w = readRing({header(1, 3, 0), kRecordNumber}, data);
  EXPECT_EQ(firstColumn(w.rows), (std::vector<std::string>{"0", "", "", ""}));
}

// One ring of a single 32-byte record at offset 16, all its bytes checksummed; `bytes` from its byte 0.
Bytes oneRecord(Bytes bytes) {
  Bytes data(kFirst + 33, 0);
  std::copy(bytes.begin(), bytes.end(), data.begin() + kFirst);
  data[kFirst + 31] = formats::blockChecksumByte(std::span(data).subspan(kFirst, 31));
  data[kFirst + 32] = 0x5A;  // the byte after the record
  return data;
}

const std::string kOneRecordHeader = line({"", "0", "1", "AddrCycle", "0", "1", "1", "A1", "B2", "32", "31", "16"});

TEST(RingTable, ColumnsRenderTheirBytesAsTexts) {
  struct Case {
    const char* name;
    std::string columnLine;
    Bytes record;
    std::string text;
    char separator = '.';
  };
  const Case cases[] = {
      {"CycleInt scale 0.1", column("CycleInt", "0", "2", "0.1", "0"), {0x34, 0x12}, "466"},
      {"CycleInt scale 0,1", column("CycleInt", "0", "2", "0,1", "0"), {0x34, 0x12}, "466"},
      {"CycleInt signed", column("CycleInt", "0", "4", "1", "0"), {0xFF, 0xFF, 0xFF, 0xFF}, "-1"},
      {"CycleInt width 2 zero-extended", column("CycleInt", "0", "2", "1", "0"), {0xFF, 0xFF, 0xFF, 0xFF}, "65535"},
      {"CycleInt comma user", column("CycleInt", "1", "1", "0.1", "0"), {0, 15}, "1,5", ','},
      {"CycleDataTime width 3", column("CycleDataTime", "0", "3", "0", "0"), {0x15, 0x03, 0x12}, "15.03.12"},
      {"CycleDataTime width 6",
       column("CycleDataTime", "2", "6", "0", "0"),
       {0, 0, 0x15, 0x03, 0x12, 0x30, 0x45, 0x08},
       "15.03.12 08:45:30"},
      {"CycleBin set bit, text 1", column("CycleBin", "0", "1", "3", "0", "1"), {0x04}, "1"},
      {"CycleBin clear bit, text 1", column("CycleBin", "0", "1", "3", "0", "1"), {0xFB}, ""},
      {"CycleBin clear bit, text 0", column("CycleBin", "0", "1", "3", "0", "0"), {0x00}, "0"},
      {"CycleBin set bit, text 0", column("CycleBin", "0", "1", "3", "0", "0"), {0x04}, ""},
      {"CycleBin bit 8", column("CycleBin", "0", "0", "8", "0", "1"), {0x80}, "1"},
      {"CycleBin text 2 never shows", column("CycleBin", "0", "1", "3", "0", "2"), {0xFF}, ""},
      {"offset past the record reads the file", column("CycleInt", "32", "1", "1", "0"), {}, "90"},
      {"other word", column("Cycleint", "0", "1", "1", "0"), {7}, ""},
  };
  for (const Case& c : cases) {
    const Written w = readRing({kOneRecordHeader, c.columnLine}, oneRecord(c.record), c.separator);
    ASSERT_EQ(w.rows.size(), 2u) << c.name;
    EXPECT_EQ(w.rows[0], (std::vector<std::string>{c.text, ""})) << c.name;
  }
}

TEST(RingTable, TheLaterOfTwoColumnsWithOneTargetStands) {
  const Written w = readRing({line({"", "0", "4", "AddrCycle", "0", "1", "1", "A1", "B2", "32", "31", "16"}),
                              column("CycleInt", "0", "1", "1", "1"), column("CycleInt", "1", "1", "1", "1"),
                              column("CycleBin", "0", "1", "1", "0", "1"), column("CycleBin", "0", "1", "1", "0", "0")},
                             oneRecord({1, 2}));
  EXPECT_EQ(w.rows, (Rows{{"", "2", "", "", ""}, {"", "", "", "", ""}}));
}

TEST(RingTable, WritesOneRangeOnItsSheetAndConsumesItsColumnLines) {
  const Written w = readRing({header(2, 3, 0), kRecordNumber, column("CycleInt", "1", "2", "1", "2"), "next"}, ring(3));
  ASSERT_EQ(w.events.size(), 2u);
  EXPECT_EQ(w.events[0].kind, Recorded::Kind::Sheet);
  EXPECT_EQ(w.events[0].number, 2);
  EXPECT_EQ(w.events[1].from + ":" + w.events[1].to, "A7:D20");
  EXPECT_EQ(w.rows, (Rows{{"0", "", "4660"}, {"1", "", "4660"}, {"2", "", "4660"}, {"", "", ""}}));
  EXPECT_EQ(w.lineIndex, 5);

  const Written sameSheet = readRing({header(1, 3, 0, "1"), kRecordNumber}, ring(3));
  EXPECT_EQ(sameSheet.events.size(), 1u);
}

// A bit text goes into every row that shows it: one longer than a cell holds is refused, and a table's texts
// count against the report's text budget row by row, before the table is made.
TEST(RingTable, BitTextsAreBoundedByACellAndByTheReportsTextBudget) {
  const auto bitColumn = [](const std::string& bitText) {
    return line({"", "7", "", "CycleBin", "1", "3", bitText, "0"});
  };
  const auto errorOf = [](const std::vector<std::string>& lines) -> std::string {
    ItemFixture f(lines, ring(4));
    try {
      ReadAddrCycle(f.ctx);
    } catch (const DescriptionError& error) {
      return error.what();
    }
    return "";
  };
  EXPECT_EQ(errorOf({header(1, 4), bitColumn(std::string(32767, '0') + "1")}),
            "строка описания 3, поле 6: текст ячейки длиннее 32767 знаков");
  // 500,000 records: a table within the cells of a range, whose 301-byte texts would take 150 MB.
  const std::string large = line({"", "0", "1", "AddrCycle", "0", "500000", "1", "A1", "B500001", "8", "6", "16"});
  EXPECT_EQ(errorOf({large, bitColumn(std::string(300, '0') + "1")}),
            "строка описания 2, поле 7: диапазон A1:B500001: текст отчета больше предела 134217728 байт");
  EXPECT_EQ(errorOf({large, bitColumn("1")}), "");
}

TEST(RingTable, NoColumnLinesGiveOneEmptyColumn) {
  const Written w = readRing({header(0, 3, 4), kRecordNumber}, ring(3));
  EXPECT_EQ(w.rows, Rows(4, std::vector<std::string>(1)));
  EXPECT_EQ(w.lineIndex, 3);
}

}  // namespace
}  // namespace zel::reports
