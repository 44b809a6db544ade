/*
 * Tests numberFromText and appendXmlNumber. numberFromText turns typed text into a number only
 * when it is a plain decimal using the given separator. appendXmlNumber writes the shortest text
 * for a double that reads back to it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "reports/automation/number_text.h"

namespace zel::automation {
namespace {

// The expected result with "." and with "," as separator. An empty optional means the input stays
// text.
struct TypedInput {
  const char* text;
  std::optional<double> withPoint;
  std::optional<double> withComma;
};

class TypedInputs : public testing::TestWithParam<TypedInput> {};

// Each input is checked under both separators, so accepting one separator must not imply accepting
// the other.
TEST_P(TypedInputs, BecomeNumbersInTheirLocaleOnly) {
  EXPECT_EQ(numberFromText(GetParam().text, "."), GetParam().withPoint) << GetParam().text;
  EXPECT_EQ(numberFromText(GetParam().text, ","), GetParam().withComma) << GetParam().text;
}

// Marks inputs that must stay text.
constexpr std::nullopt_t kText = std::nullopt;

// Integers such as "255" read under either separator. Dates, times, exponents, spaces, a doubled
// sign, hex, inf, nan and a leading letter all stay text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedInputs,
    testing::Values(TypedInput{"12.34", 12.34, kText}, TypedInput{"12,34", kText, 12.34}, TypedInput{"255", 255, 255},
                    TypedInput{"-0.01", -0.01, kText}, TypedInput{"-0,01", kText, -0.01}, TypedInput{"+7", 7, 7},
                    TypedInput{"007", 7, 7}, TypedInput{"-0", 0, 0}, TypedInput{".5", 0.5, kText},
                    TypedInput{"5.", 5, kText}, TypedInput{",5", kText, 0.5}, TypedInput{"655.35", 655.35, kText},
                    TypedInput{"0.100000001490116", 0.100000001490116, kText}, TypedInput{"01.02.23", kText, kText},
                    TypedInput{"12:30:05", kText, kText}, TypedInput{"1.2.3", kText, kText},
                    TypedInput{"1,2,3", kText, kText}, TypedInput{"1e5", kText, kText}, TypedInput{" 7", kText, kText},
                    TypedInput{"7 ", kText, kText}, TypedInput{"1 000", kText, kText}, TypedInput{"", kText, kText},
                    TypedInput{"-", kText, kText}, TypedInput{".", kText, kText}, TypedInput{"+-1", kText, kText},
                    TypedInput{"--1", kText, kText}, TypedInput{"Е07", kText, kText}, TypedInput{"0x1A", kText, kText},
                    TypedInput{"inf", kText, kText}, TypedInput{"nan", kText, kText}));

// The separator is matched as a multibyte string. With that separator, "3.5" is no longer a
// number.
TEST(TypedInputs, SeparatorMayBeSeveralBytes) {
  EXPECT_EQ(numberFromText("3\xD9\xAB"
                           "5",
                           "\xD9\xAB"),
            3.5);  // ARABIC DECIMAL SEPARATOR
  EXPECT_EQ(numberFromText("3.5", "\xD9\xAB"), std::nullopt);
}

// 400 nines and 600 ones overflow a double and stay text. A 30-digit number still fits and is
// read.
TEST(TypedInputs, HugeNumbersStayText) {
  EXPECT_EQ(numberFromText(std::string(400, '9'), "."), std::nullopt);  // beyond a double
  EXPECT_EQ(numberFromText(std::string(600, '1'), "."), std::nullopt);
  EXPECT_EQ(numberFromText("123456789012345678901234567890", "."), 123456789012345678901234567890.0);
}

// 0.1 * 3 needs 17 digits to read back. Negative zero is written "0", 1e21 takes exponent form,
// and the smallest denormal is "5e-324".
TEST(XmlNumbers, AreTheShortestTextThatReadsBack) {
  const auto text = [](double v) {
    std::string out;
    appendXmlNumber(out, v);
    return out;
  };
  EXPECT_EQ(text(12.34), "12.34");
  EXPECT_EQ(text(-0.01), "-0.01");
  EXPECT_EQ(text(0.1 * 3), "0.30000000000000004");
  EXPECT_EQ(text(-0.0), "0");
  EXPECT_EQ(text(1e21), "1e+21");
  EXPECT_EQ(text(static_cast<double>(0.1f)), "0.10000000149011612");
  EXPECT_EQ(text(std::numeric_limits<double>::denorm_min()), "5e-324");
}

}  // namespace
}  // namespace zel::automation
