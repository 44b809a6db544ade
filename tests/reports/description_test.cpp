/*
 * Checks how ReportDescription cuts Windows-1251 text into lines and tab-separated fields and
 * converts it to UTF-8. It also checks that a missing line or field raises a DescriptionError
 * carrying its line, field and reason, and which spellings integerField and decimalField accept or
 * refuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/core/report_context.h"

namespace zel::reports {
namespace {

using Lines = std::vector<std::vector<std::string>>;

Lines linesOf(const ReportDescription& desc) {
  Lines lines;
  for (int i = 0; i < desc.lineCount(); ++i) lines.push_back(desc.fields(i));
  return lines;
}

TEST(ReportDescription, CutsLinesAtEveryBreakAndFieldsAtEveryTab) {
  struct Case {
    std::string text;
    Lines lines;
  };
  // A lone \r, a lone \n and the pair \r\n each end a line, so "a\r\r\nb" holds an empty middle
  // line. Every tab adds a field, so a trailing tab leaves an empty last field and "\t\t" gives
  // three empty ones.
  const Case cases[] = {
      {"", {}},
      {"a", {{"a"}}},
      {"a\r\nb\rc\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
      {"a\r\n", {{"a"}}},  // a break at the very end adds no line
      {"a\n\nb", {{"a"}, {}, {"b"}}},
      {"a\tb\t", {{"a", "b", ""}}},
      {"\t\t", {{"", "", ""}}},
      {"a\r\r\nb", {{"a"}, {}, {"b"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(linesOf(ReportDescription::fromWindows1251(c.text)), c.lines) << c.text;
  }
}

TEST(ReportDescription, ReadsWindows1251AsUtf8) {
  const auto desc = ReportDescription::fromWindows1251("x\t\xCE\xF2\xF7\xE5\xF2.xltx");
  EXPECT_EQ(desc.field(0, 1), "Отчет.xltx");
}

TEST(ReportDescription, MissingLineOrFieldNamesWhere) {
  const auto desc = ReportDescription::fromWindows1251("a\tb\n\nc\td\te");
  try {
    desc.field(2, 3);
    FAIL();
  } catch (const DescriptionError& error) {
    EXPECT_EQ(error.line(), 2);
    EXPECT_EQ(error.field(), 3);
    EXPECT_EQ(error.reason(), "нет поля");
    EXPECT_EQ(std::string(error.what()), "строка описания 2, поле 3: нет поля");
  }
  EXPECT_THROW(desc.field(1, 0), DescriptionError);  // an empty line has no field at all
  EXPECT_THROW(desc.field(3, 0), DescriptionError);
  EXPECT_THROW(desc.fields(-1), DescriptionError);
}

TEST(ReportDescription, IntegerFieldsFollowTheRuntimeLibrary) {
  struct Case {
    std::string text;
    std::int32_t value;
  };
  // Hex takes a $, x, X, 0x or 0X prefix after an optional sign. A 32-bit hex pattern wraps to its
  // signed value, so $FFFFFFFF reads as -1. A leading zero stays decimal, so 0010 is ten.
  const Case good[] = {
      {"0", 0},
      {"42", 42},
      {"  42", 42},
      {"+7", 7},
      {"-7", -7},
      {"$1F", 31},
      {"x1f", 31},
      {"X10", 16},
      {"0x10", 16},
      {"0X10", 16},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"$FFFFFFFF", -1},
      {"0010", 10},
  };
  for (const Case& c : good) {
    const auto desc = ReportDescription::fromWindows1251("a\t" + c.text);
    EXPECT_EQ(desc.integerField(0, 1), c.value) << c.text;
  }
  // Leading spaces pass but trailing ones fail, as do sign-only text, a prefix without digits,
  // fractions, exponents, decimals outside int32 and hex wider than 32 bits.
  const std::string bad[] = {"",    " ",   "-",   "+",          "$",           "0x",         "12 ", "1.5",
                             "1,5", "1e3", "abc", "2147483648", "-2147483649", "$100000000", "--1", "0x-1"};
  for (const std::string& text : bad) {
    const auto desc = ReportDescription::fromWindows1251("a\t" + text);
    EXPECT_THROW(desc.integerField(0, 1), DescriptionError) << text;
  }
}

TEST(ReportDescription, DecimalFieldsTakeEitherSeparator) {
  struct Case {
    std::string text;
    double value;
  };
  // Either comma or point is the separator and surrounding spaces are trimmed. Two separators,
  // inf, nan, hex and an inner space are refused.
  const Case good[] = {{"0.1", 0.1},   {"0,1", 0.1}, {"1", 1},     {"-2,5", -2.5},
                       {" 3.5 ", 3.5}, {"+4", 4},    {"1e2", 100}, {".5", 0.5}};
  for (const Case& c : good) {
    const auto desc = ReportDescription::fromWindows1251("a\t" + c.text);
    EXPECT_DOUBLE_EQ(desc.decimalField(0, 1), c.value) << c.text;
  }
  const std::string bad[] = {"", "-", ".", "1.2.3", "1,2.3", "abc", "1e", "inf", "nan", "0x10", "1 2"};
  for (const std::string& text : bad) {
    const auto desc = ReportDescription::fromWindows1251("a\t" + text);
    EXPECT_THROW(desc.decimalField(0, 1), DescriptionError) << text;
  }
}

}  // namespace
}  // namespace zel::reports
