/*
 * Checks the text and cell-value renderings of numbers against fixed expectations: general
 * floating text with fifteen significant digits and a chosen decimal separator, fixed-decimal
 * text, two-digit hex text, and the eight flag bits of a byte, alone and written into a row of a
 * value array. The general-value test ties three functions together. Whatever generalFloatText
 * yields must either parse back through numberFromText to the number the typed cell holds, or be
 * kept in the cell as plain text.
 */
#include "reports/core/renderings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zel::reports {
namespace {

TEST(Renderings, GeneralFloatTextHasFifteenDigitsAndTheGivenSeparator) {
  struct Case {
    double value;
    std::string point, comma;
  };
  // 0.1f is widened to double, so its binary error shows at fifteen digits. -0.0 loses its sign.
  // 1e15 has sixteen digits and turns to exponent form, while 123456789012345 with fifteen stays
  // plain. 0.0001 stays fixed but 0.00001 becomes 1E-5. Only the decimal point changes with the
  // separator; exponents, NAN and INF read the same in both columns.
  const Case cases[] = {
      {0.1f, "0.100000001490116", "0,100000001490116"},
      {0.1, "0.1", "0,1"},
      {1.5, "1.5", "1,5"},
      {-0.5, "-0.5", "-0,5"},
      {100, "100", "100"},
      {0, "0", "0"},
      {-0.0, "0", "0"},
      {123.45 * 0.01 * 100, "123.45", "123,45"},
      {1.0 / 3, "0.333333333333333", "0,333333333333333"},
      {0.0001, "0.0001", "0,0001"},
      {0.00001, "1E-5", "1E-5"},
      {1e15, "1E15", "1E15"},
      {123456789012345.0, "123456789012345", "123456789012345"},
      {-2.5e-7, "-2.5E-7", "-2,5E-7"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
      {-std::numeric_limits<double>::infinity(), "-INF", "-INF"},
  };
  for (const Case& c : cases) {
    // The point text labels both checks, so a failing comma case can still be found in the table.
    EXPECT_EQ(generalFloatText(c.value, '.'), c.point) << c.point;
    EXPECT_EQ(generalFloatText(c.value, ','), c.comma) << c.point;
  }
}

// The value that a cell takes of the general text: the number the text reads as, kept a number, whose text
// in a Text cell is that text; or the text, where it reads as no number.
TEST(Renderings, GeneralFloatValueIsTheNumberItsTextReadsAs) {
  // Several entries are products such as 7 * 0.01 or -32768 * 0.01, whose doubles are not exactly
  // the decimal their text shows. That is why the checks below compare the cell with the parsed
  // text, not with the input value.
  const double values[] = {0.1f,
                           0.1,
                           -0.5,
                           100,
                           0,
                           -0.0,
                           7 * 0.01,
                           272 / 10.0,
                           1.0 / 3,
                           0.0001,
                           0.00001,
                           1e15,
                           123456789012345.0,
                           -2.5e-7,
                           -32768 * 0.01,
                           65535 * 0.1,
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()};
  for (const double value : values) {
    for (const char separator : {'.', ','}) {
      const std::string text = generalFloatText(value, separator);
      const auto number = automation::numberFromText(text, std::string(1, separator));
      const automation::Value typed = generalFloatValue(value, separator);
      // Where the text reads as no number, the cell must hold exactly that text, and the numeric
      // checks are skipped.
      if (!number) {
        EXPECT_EQ(typed, automation::Value(text)) << text;
        continue;
      }
      ASSERT_NE(typed.typedNumber(), nullptr) << text;
      EXPECT_EQ(typed.typedNumber()->value, *number) << text;
      // Typing the number back as text must give the same general rendering, so a Text cell shows
      // what the number rendered as.
      EXPECT_EQ(automation::typedText(*typed.typedNumber()), text);
    }
  }
}

TEST(Renderings, FixedTextHasItsDecimalsAndALeadingDigit) {
  EXPECT_EQ(fixedText(-5 / 10.0f, 1, ','), "-0,5");
  EXPECT_EQ(fixedText(1234 / 100.0f, 2, ','), "12,34");
  EXPECT_EQ(fixedText(1234 / 100.0f, 2, '.'), "12.34");
  EXPECT_EQ(fixedText(0, 1, '.'), "0.0");
  // -0.04 rounds to zero at one decimal and shows without a minus sign.
  EXPECT_EQ(fixedText(-0.04f, 1, '.'), "0.0");
  // 0.25 rounds up to 0.3 at one decimal.
  EXPECT_EQ(fixedText(0.25, 1, '.'), "0.3");
  EXPECT_EQ(fixedText(-32768 / 10.0f, 1, '.'), "-3276.8");
}

TEST(Renderings, HexTextIsTwoUpperCaseDigits) {
  EXPECT_EQ(hexText(0x00), "00");
  EXPECT_EQ(hexText(0x0F), "0F");
  EXPECT_EQ(hexText(0xA5), "A5");
  EXPECT_EQ(hexText(0x15), "15");
}

TEST(Renderings, FlagBitsRunFromBitSeven) {
  // Index 0 holds bit 7, so 0x81 sets both ends and 0x04 sets index 5.
  EXPECT_EQ(flagBits(0x81), (std::array<int, 8>{1, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(flagBits(0x04), (std::array<int, 8>{0, 0, 0, 0, 0, 1, 0, 0}));
  automation::ValueArray values(2, 12);
  // The eight bits of 0x40 go to row 1, columns 3 to 10, with only column 4 set. Columns 2 and 11
  // on either side stay empty.
  putFlagBits(values, 1, 3, 0x40);
  EXPECT_TRUE(values.at(1, 2).isEmpty());
  EXPECT_EQ(values.at(1, 3), automation::Value(0));
  EXPECT_EQ(values.at(1, 4), automation::Value(1));
  EXPECT_EQ(values.at(1, 10), automation::Value(0));
  EXPECT_TRUE(values.at(1, 11).isEmpty());
}

}  // namespace
}  // namespace zel::reports
