#include "reports/core/simple_items.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/report_items/item_lines.h"

namespace zel::reports {
namespace {

using automation::Value;
using test::ItemFixture;
using test::line;
using test::Recorded;
using Bytes = std::vector<std::uint8_t>;

using Reader = void (*)(ReportContext&);

// Joins two byte buffers. It builds the 50-byte buffer for the Hex width 50 case.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// An item on sheet 1, cell B2, with the prefix "<", the separator "." and the suffix ">".
std::string item(std::string_view word, std::string_view offset, std::string_view copy, std::string_view width,
                 std::string_view scale = "1") {
  // Field 0 stays empty. Positions 1 to 11 hold offset, copy, word, width, scale, sheet "1", cells
  // B2:B2, then "<", "." and ">".
  return line({"", offset, copy, word, width, scale, "1", "B2", "B2", "<", ".", ">"});
}

struct ReaderCase {
  const char* name;
  Reader reader;
  std::string itemLine;
  Bytes data;
  Value expected;
  // Unless a case names another limiter type, it is read as ОНК-160М with '.' as the decimal
  // separator.
  const char* type = "ОНК-160М";
  char separator = '.';
};

// The one cell the reader writes.
Value writtenValue(const ReaderCase& c) {
  ItemFixture f({c.itemLine}, c.data, c.type, c.separator);
  c.reader(f.ctx);
  const auto cells = f.out.only(Recorded::Kind::Cell);
  EXPECT_EQ(cells.size(), 1u) << c.name;
  EXPECT_EQ(f.ctx.lineIndex, 3) << c.name;
  return cells.empty() ? Value() : cells.front().value;
}

void expectCells(const std::vector<ReaderCase>& cases) {
  for (const ReaderCase& c : cases) EXPECT_EQ(writtenValue(c), c.expected) << c.name;
}

TEST(SimpleItems, IntegersRenderAsTextWithScaleOneAndZeroExtendNarrowWidths) {
  expectCells({
      {"Int -1", ReadInt, item("Int", "0", "0", "4"), {0xFF, 0xFF, 0xFF, 0xFF}, "<-1>"},
      {"ShortInt -1", ReadShortInt, item("ShortInt", "0", "0", "2"), {0xFF, 0xFF}, "<-1>"},
      {"UShortInt 65535", ReadUShortInt, item("UShortInt", "0", "0", "2"), {0xFF, 0xFF}, "<65535>"},
      {"Int of width 2 is never negative", ReadInt, item("Int", "0", "0", "2"), {0xFF, 0xFF, 0xFF, 0xFF}, "<65535>"},
      {"ShortInt of width 1", ReadShortInt, item("ShortInt", "0", "0", "1"), {0xFF, 0xFF}, "<255>"},
      {"hexadecimal offset", ReadInt, item("Int", "$2", "0", "2"), {0, 0, 0x34, 0x12}, "<4660>"},
      {"width 0 reads nothing", ReadInt, item("Int", "0", "0", "0"), {7}, "<0>"},
  });
}

TEST(SimpleItems, ScaledIntegersAreSinglePrecisionNumbersWithoutPrefixOrSuffix) {
  // Computed in float, so the expected value is the single-precision product, which differs from
  // the double 0.3.
  const float tenth = 3 * 0.1f;
  expectCells({
      {"3 x 0.1", ReadInt, item("Int", "0", "0", "1", "0.1"), {3}, static_cast<double>(tenth)},
      {"either separator", ReadInt, item("Int", "0", "0", "1", "0,1"), {3}, static_cast<double>(tenth)},
      {"either separator, comma user",
       ReadInt,
       item("Int", "0", "0", "1", "0.1"),
       {3},
       static_cast<double>(tenth),
       "ОНК-160М",
       ','},
      {"1.0 is a factor", ReadShortInt, item("ShortInt", "0", "0", "2", "1.0"), {0xFE, 0xFF}, -2.0},
      {"UShortInt factor", ReadUShortInt, item("UShortInt", "0", "0", "2", "0.5"), {0xFF, 0xFF}, 32767.5},
  });
  // A factor item reads no field after 8.
  ItemFixture f({line({"", "0", "0", "Int", "1", "2", "1", "B2", "B2"})}, {21});
  ReadInt(f.ctx);
  EXPECT_EQ(f.out.only(Recorded::Kind::Cell).at(0).value, Value(42.0));
}

Bytes withCopy(Bytes value, Bytes copy) {
  // Pads the first value to 8 bytes so that a copy offset of 8 lands on the copy.
  value.resize(8, 0);
  value.insert(value.end(), copy.begin(), copy.end());
  return value;
}

TEST(SimpleItems, SecondCopyWinsOnlyWhenGreaterByTheItemsComparison) {
  const Bytes nan = {0x00, 0x00, 0xC0, 0x7F};
  const Bytes one = {0x00, 0x00, 0x80, 0x3F};
  const Bytes two = {0x00, 0x00, 0x00, 0x40};
  // Each type compares by its own signedness. A 4-byte Int copy of -1 loses to 5, while the same
  // bytes win as a UShortInt or a Time. For Time, 4294967295 s is 1193046 h (4294965600 s) plus
  // 1695 s, which gives 1193046:28:15. A copy past the end reads 0, which beats -1. A NaN never
  // compares greater, so a NaN copy never wins and a NaN first value is never replaced.
  expectCells({
      {"Int copy 7 beats 5", ReadInt, item("Int", "0", "8", "4"), withCopy({5}, {7}), "<7>"},
      {"Int copy -1 loses", ReadInt, item("Int", "0", "8", "4"), withCopy({5}, {0xFF, 0xFF, 0xFF, 0xFF}), "<5>"},
      {"ShortInt copy -1 loses", ReadShortInt, item("ShortInt", "0", "8", "2"), withCopy({5}, {0xFF, 0xFF}), "<5>"},
      {"UShortInt copy 65535 wins", ReadUShortInt, item("UShortInt", "0", "8", "2"), withCopy({5}, {0xFF, 0xFF}),
       "<65535>"},
      {"Time copy is unsigned", ReadTime, item("Time", "0", "8", "4"), withCopy({5}, {0xFF, 0xFF, 0xFF, 0xFF}),
       "<1193046:28:15>"},
      {"copy equal stays", ReadInt, item("Int", "0", "8", "1"), withCopy({5}, {5}), "<5>"},
      {"copy past the end reads 0 and beats -1",
       ReadInt,
       item("Int", "0", "100", "4"),
       {0xFF, 0xFF, 0xFF, 0xFF},
       "<0>"},
      {"copy 0 means none", ReadInt, item("Int", "4", "0", "1"), {9, 0, 0, 0, 3}, "<3>"},
      {"scaled copy", ReadInt, item("Int", "0", "8", "1", "2"), withCopy({5}, {7}), 14.0},
      {"Float copy 2 beats 1", ReadFloat, item("Float", "0", "8", "4"), withCopy(one, two), "<2>"},
      {"Float NaN copy never wins", ReadFloat, item("Float", "0", "8", "4"), withCopy(one, nan), "<1>"},
      {"Float NaN stays before a copy", ReadFloat, item("Float", "0", "8", "4"), withCopy(nan, one), "<NAN>"},
  });
}

TEST(SimpleItems, BytesComeOutLastFirstWithTheSeparatorAfterEach) {
  expectCells({
      {"Hex", ReadHex, item("Hex", "0", "0", "3"), {0x12, 0x34, 0x56}, "<56.34.12.>"},
      {"UChar", ReadUChar, item("UChar", "0", "0", "3"), {0x12, 0x34, 0x56}, "<86.52.18.>"},
      {"Hex width 0", ReadHex, item("Hex", "0", "0", "0"), {0x12}, "<>"},
      {"Hex past the end", ReadHex, item("Hex", "1", "0", "3"), {0x12, 0xAB}, "<00.00.AB.>"},
      {"Hex width 50", ReadHex, item("Hex", "49", "0", "50"), Bytes(49, 0) + Bytes{0x0F},
       std::string("<").append(repeated("00.", 49)).append("0F.>")},
      {"UChar separator after the last byte too",
       ReadUChar,
       line({"", "0", "", "UChar", "2", "", "1", "B2", "B2", "", ", ", ""}),
       {0, 255},
       "255, 0, "},
  });
}

// A cell holds 32767 characters (not bytes: a Cyrillic letter is two bytes of UTF-8). A longer text is the
// line's error, named at the field that makes it too long, before the text is made or written.
TEST(SimpleItems, TextsLongerThanACellHoldsAreRefusedAtTheFieldThatMakesThemSo) {
  // Puts the prefix at field 9, the separator at 10 and the suffix at 11, with width in field 4.
  const auto itemLine = [](const char* word, const char* width, const std::string& prefix, const std::string& separator,
                           const std::string& suffix) {
    return line({"", "0", "0", word, width, "1", "1", "A1", "B2", prefix, separator, suffix});
  };
  const std::string ya(1, '\xFF');  // "я" in Windows-1251
  const Bytes data{'A', 0};
  {
    // At exactly the limit: 32767 Cyrillic letters, counted as characters although they take 65534
    // bytes of UTF-8, are accepted when the width is 0 and add nothing.
    ItemFixture f({itemLine("Char", "0", repeated(ya, 32767), "", "")}, data);
    ReadChar(f.ctx);
    const auto cells = f.out.only(Recorded::Kind::Cell);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(automation::cellTextLength(*cells.front().value.text()), 32767u);
  }
  struct Refused {
    const char* name;
    Reader reader;
    std::string itemLine;
    int field;
  };
  // Each case goes past 32767 at the named field. In the Hex case, 50 bytes times (2 digits + 700)
  // makes 35100, caught at the separator. In the UChar case, bytes 0 then 65 give 32760 + 1 + 3 +
  // 2 = 32766, and the next "..." takes it to 32769.
  const std::vector<Refused> refused{
      {"prefix", ReadChar, itemLine("Char", "0", std::string(32768, 'x'), "", ""), 9},
      {"prefix with no room for the value", ReadChar, itemLine("Char", "1", repeated(ya, 32767), "", ""), 9},
      {"integer after the prefix", ReadInt, itemLine("Int", "1", std::string(32767, 'x'), "", ""), 9},
      {"suffix", ReadChar, itemLine("Char", "1", std::string(20000, 'x'), "", std::string(20000, 'x')), 11},
      {"separator after each byte", ReadHex, itemLine("Hex", "50", "", std::string(700, '.'), ""), 10},
      {"separator after the prefix", ReadUChar, itemLine("UChar", "2", std::string(32760, 'x'), "...", ""), 10},
  };
  for (const Refused& c : refused) {
    ItemFixture f({c.itemLine}, data);
    try {
      c.reader(f.ctx);
      ADD_FAILURE() << c.name << " gave no error";
    } catch (const DescriptionError& error) {
      EXPECT_EQ(error.what(),
                "строка описания 2, поле " + std::to_string(c.field) + ": текст ячейки длиннее 32767 знаков")
          << c.name;
    }
    // A refused text writes no cell at all.
    EXPECT_TRUE(f.out.only(Recorded::Kind::Cell).empty()) << c.name;
  }
}

// A text written to a range is held once, and its bytes count once against the report's text budget.
TEST(SimpleItems, ATextCountsItsBytesOnceWhateverItsRange) {
  ItemFixture f({line({"", "0", "", "Char", "1", "", "1", "A1", "XFD64", std::string(1000, 'x'), "", "!"})}, {'A'});
  ReadChar(f.ctx);
  // A1:XFD64 is 16384 columns by 64 rows, all claimed. The text is 1000 prefix bytes + 'A' + '!' =
  // 1002 bytes, counted once and not once per cell.
  EXPECT_EQ(f.ctx.cellsClaimed, 16384 * 64);
  EXPECT_EQ(f.ctx.textBytesClaimed, 1002);
}

TEST(SimpleItems, CharIsWindows1251TextUpToTheFirstZeroByte) {
  // With width 49, only 49 of the 60 bytes are taken. The Cyrillic case decodes its bytes as
  // Windows-1251.
  expectCells({
      {"stops at zero", ReadChar, item("Char", "0", "", "7"), {'A', 'B', 'C', 0, 'D', 'E', 'F'}, "<ABC>"},
      {"Cyrillic", ReadChar, item("Char", "0", "", "3"), {0xCE, 0xCD, 0xCA}, "<ОНК>"},
      {"width 49 ends in the buffer", ReadChar, item("Char", "0", "", "49"), Bytes(60, 'x'),
       std::string("<").append(repeated("x", 49)).append(">")},
      {"width 0", ReadChar, item("Char", "0", "", "0"), {'A'}, "<>"},
  });
}

TEST(SimpleItems, TimeIsHoursMinutesSecondsOfCounterTimesFactor) {
  // The counter is little-endian. 0x0E8D = 3725 s gives 1:02:05; 100 × 60 = 6000 s gives 1:40:00;
  // and 0x015180 = 86400 s gives 24:00:00. In the last case, 0xFFFFFFFF × 2 wraps to 4294967294,
  // which is one second less than the copy case above.
  expectCells({
      {"3725 s", ReadTime, item("Time", "0", "0", "4"), {0x8D, 0x0E}, "<1:02:05>"},
      {"100 min", ReadTime, item("Time", "0", "0", "4", "60"), {100}, "<1:40:00>"},
      {"zero", ReadTime, item("Time", "0", "0", "4"), {0}, "<0:00:00>"},
      {"a day", ReadTime, item("Time", "0", "0", "4"), {0x80, 0x51, 0x01}, "<24:00:00>"},
      {"product modulo 2^32", ReadTime, item("Time", "0", "0", "4", "2"), {0xFF, 0xFF, 0xFF, 0xFF}, "<1193046:28:14>"},
  });
}

TEST(SimpleItems, DataByWidthAndLimiterType) {
  const Bytes date = {0x03, 0x15, 0x10, 0x20};
  const Bytes clock = {0x05, 0x14, 0x23, 0x11, 0x12};
  const Bytes clockWithHighBits = {0x85, 0xD4, 0xE3, 0xF1, 0x12};
  // By default, byte 1 is the day, byte 0 the month, and the year comes from bytes 3 and 2. Width
  // 4 gives a four-digit year, while widths 3 and 6 give two digits. ОНК-160С and ОНК-160Б swap
  // day and month. For ОНК-140, the hour comes from byte 1 and the minute from byte 0, then the
  // day, month and year 20xx from bytes 2 to 4. The high bits are dropped, and an all-zero date
  // gives an empty text.
  expectCells({
      {"width 4 four-digit year", ReadData, item("Data", "0", "", "4"), date, "<15.03.2010>"},
      {"width 3", ReadData, item("Data", "0", "", "3"), date, "<15.03.10>"},
      {"width 6", ReadData, item("Data", "0", "", "6"), date, "<15.03.10>"},
      {"ОНК-160С day first", ReadData, item("Data", "0", "", "4"), date, "<03.15.10>", "ОНК-160С"},
      {"ОНК-160Б day first", ReadData, item("Data", "0", "", "3"), date, "<03.15.10>", "ОНК-160Б"},
      {"ОНК-140 clock chip", ReadData, item("Data", "0", "", "5"), clock, "<14:05 23.11.2012>", "ОНК-140"},
      {"ОНК-140 masks", ReadData, item("Data", "0", "", "5"), clockWithHighBits, "<14:05 23.11.2012>", "ОНК-140"},
      {"ОНК-140 zero date is empty", ReadData, item("Data", "0", "", "5"), Bytes(5, 0), "<>", "ОНК-140"},
      {"ОНК-140М as stored", ReadData, item("Data", "0", "", "3"), date, "<15.03.10>", "ОНК-140М"},
  });
}

TEST(SimpleItems, FloatIsTheGeneralTextOfTheSingleOrTheOnk140FixedPoint) {
  const Bytes tenth = {0xCD, 0xCC, 0xCC, 0x3D};
  const Bytes fixed = {0x00, 0x80, 0x05, 0x00, 0x00};
  // For ОНК-140, bytes 0 and 1 are a 1/65536 fraction and the bytes above them an integer. So
  // 0x8000 + 5 gives 5.5, and 0x4000 + 1 gives 1.25. The result has no prefix or suffix. With {0,
  // 0, 1, 2, 3}, the integer is 0x030201 = 197121.
  expectCells({
      {"0.1 as single", ReadFloat, item("Float", "0", "0", "4"), tenth, "<0.100000001490116>"},
      {"comma user", ReadFloat, item("Float", "0", "0", "4"), tenth, "<0,100000001490116>", "ОНК-160М", ','},
      {"ОНК-140 fixed point, no prefix", ReadFloat, item("Float", "0", "0", "5"), fixed, "5.5", "ОНК-140"},
      {"ОНК-140 comma user", ReadFloat, item("Float", "0", "0", "5"), fixed, "5,5", "ОНК-140", ','},
      {"ОНК-140 ignores the copy",
       ReadFloat,
       item("Float", "0", "5", "3"),
       {0, 0x40, 1, 0, 0, 0xFF, 0xFF, 0xFF},
       "1.25",
       "ОНК-140"},
      {"ОНК-140 all five bytes", ReadFloat, item("Float", "0", "0", "5"), {0, 0, 1, 2, 3}, "197121", "ОНК-140"},
  });
}

// The events of one item line read at line 2.
std::vector<Recorded> eventsOf(const std::string& itemLine, Bytes data, int sheetBefore = 1) {
  ItemFixture f({itemLine}, std::move(data));
  // Sets the sheet that is current before the line is read, so the test can control whether
  // reading the line switches sheets.
  f.ctx.sheetIndex = sheetBefore;
  ReadInt(f.ctx);
  // A skipped line must leave the index at 2, and a written one must move it to 3.
  EXPECT_EQ(f.ctx.lineIndex, f.out.events.empty() ? 2 : 3) << itemLine;
  return f.out.events;
}

TEST(SimpleItems, SkipsWhenACellOrTheSheetIsEmptyOrTheOffsetIsPastTheFile) {
  const Bytes data = {1, 2, 3, 4};
  // The skip test looks at fields 7, 8 and 6 before it converts the offset.
  for (const std::string& skipped : {
           line({"", "0", "0", "Int", "4", "1", "1", "", "B2", "<", "", ">"}),
           line({"", "0", "0", "Int", "4", "1", "1", "B2", "", "<", "", ">"}),
           line({"", "0", "0", "Int", "4", "1", "", "B2", "B2", "<", "", ">"}),
           line({"", "junk", "junk", "Int", "junk", "junk", "", "B2", "B2"}),
           line({"", "junk", "0", "Int", "4", "1", "x", "", "B2"}),
           line({"", "4", "0", "Int", "4", "1", "1", "B2", "B2", "<", "", ">"}),
           line({"", "100", "0", "Int", "4", "1", "1", "B2", "B2", "<", "", ">"}),
       }) {
    // The skipped lines are: an empty first cell, an empty last cell or an empty sheet; junk
    // fields behind an empty sheet or an empty first cell, which are never converted; and offset 4
    // or 100, which are past this 4-byte file.
    EXPECT_TRUE(eventsOf(skipped, data).empty()) << skipped;
  }
  // Offset 3 is the last byte, so it is read. The three bytes past it read as 0, which gives 4.
  const auto lastByte = eventsOf(item("Int", "3", "0", "4"), data);
  ASSERT_EQ(lastByte.size(), 1u);
  EXPECT_EQ(lastByte[0].value, Value("<4>"));
}

TEST(SimpleItems, ActivatesTheSheetOnlyWhenItChangesThenWritesTheRange) {
  ItemFixture f({line({"", "0", "0", "Int", "1", "1", "2", "C3", "D4", "", "", ""}),
                 line({"", "1", "0", "Int", "1", "1", "2", "E5", "E5", "", "", ""}),
                 line({"", "2", "0", "Int", "1", "1", "1", "A1", "A1", "", "", ""})},
                {7, 8, 9});
  // The line index starts at 2, and each of the three lines advances it by one, ending at 5.
  for (int i = 0; i < 3; ++i) ReadInt(f.ctx);
  ASSERT_EQ(f.out.events.size(), 5u);
  const auto& e = f.out.events;
  EXPECT_EQ(e[0].kind, Recorded::Kind::Sheet);
  EXPECT_EQ(e[0].number, 2);
  // The second line is on the same sheet 2, so it adds only a cell and no sheet event. Its empty
  // prefix and suffix leave just "8".
  EXPECT_EQ(e[1].kind, Recorded::Kind::Cell);
  EXPECT_EQ(e[1].from + ":" + e[1].to, "C3:D4");
  EXPECT_EQ(e[2].kind, Recorded::Kind::Cell);
  EXPECT_EQ(e[2].value, Value("8"));
  EXPECT_EQ(e[3].kind, Recorded::Kind::Sheet);
  EXPECT_EQ(e[3].number, 1);
  EXPECT_EQ(e[4].value, Value("9"));
  EXPECT_EQ(f.ctx.sheetIndex, 1);
  EXPECT_EQ(f.ctx.lineIndex, 5);
}

}  // namespace
}  // namespace zel::reports
