/*
 * Checks the XML fragment writers one output at a time: each writer appends to a string, and each
 * expectation compares that string with the exact element or escaped text it should hold. The
 * cases cover cell references, the optional style attribute, row attributes and the escaping of
 * text.
 */
#include <gtest/gtest.h>

#include "reports/automation/xml_writer.h"

namespace zel::automation::xml {
namespace {

// Runs one writer on a fresh string and returns everything it appended, so each expectation sees
// only that call's output.
template <typename Write>
std::string written(Write write) {
  std::string out;
  write(out);
  return out;
}

TEST(CellWriters, WriteExactlyTheirElement) {
  const CellRef b7{6, 1};
  EXPECT_EQ(written([&](auto& o) { writeEmptyCell(o, b7, 3); }), R"(<c r="B7" s="3"/>)");
  // Style 0 drops the s attribute altogether.
  EXPECT_EQ(written([&](auto& o) { writeEmptyCell(o, b7, 0); }), R"(<c r="B7"/>)");
  EXPECT_EQ(written([&](auto& o) { writeNumberCell(o, b7, 4, 12.5); }), R"(<c r="B7" s="4"><v>12.5</v></c>)");
  // Row index 7173 is written as 7174, and column index 75 as BX: 75 + 1 = 76 = 2 × 26 + 24, which
  // gives the letters B and X.
  EXPECT_EQ(written([&](auto& o) {
              writeIntegerCell(o, {7173, 75}, 0, -32768);
            }),
            R"(<c r="BX7174"><v>-32768</v></c>)");
  EXPECT_EQ(written([&](auto& o) { writeTextCell(o, b7, 2, "14:30:09"); }),
            R"(<c r="B7" s="2" t="inlineStr"><is><t>14:30:09</t></is></c>)");
  // Leading and trailing whitespace adds xml:space="preserve", and the tab itself is kept raw.
  EXPECT_EQ(written([&](auto& o) { writeTextCell(o, b7, 0, " Е07\t"); }),
            "<c r=\"B7\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> Е07\t</t></is></c>");
}

TEST(RowWriters, PutTheNumberFirstAndEscapeAttributes) {
  EXPECT_EQ(written([](auto& o) {
              writeRowStart(o, 6, {{"ht", "14.15"}, {"x", "a\"<&\n"}});
            }),
            R"(<row r="7" ht="14.15" x="a&quot;&lt;&amp;&#10;">)");
  EXPECT_EQ(written([](auto& o) { writeRowEnd(o); }), "</row>");
}

struct EscapeCase {
  const char* text;
  const char* xml;
};

class TextEscapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(TextEscapes, KeepTheTextReadable) {
  EXPECT_EQ(written([](auto& o) { appendText(o, GetParam().text); }), GetParam().xml);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextEscapes,
    testing::Values(EscapeCase{"a<b>&c\"", "a&lt;b&gt;&amp;c\""}, EscapeCase{"Отчет РП", "Отчет РП"},
                    EscapeCase{"\x01x\x1F\x7F", "_x0001_x_x001F__x007F_"}, EscapeCase{"_x0041_", "_x005F_x0041_"},
                    EscapeCase{"_x00G1_", "_x00G1_"}, EscapeCase{"line\r\nnext", "line&#13;\nnext"},
                    EscapeCase{"\xC0\xAF-\xED\xA0\x80-\xFF",
                               "\xEF\xBF\xBD\xEF\xBF\xBD-"
                               "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD-"
                               "\xEF\xBF\xBD"},
                    EscapeCase{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}, EscapeCase{"\xD0", "\xEF\xBF\xBD"}));

}  // namespace
}  // namespace zel::automation::xml
