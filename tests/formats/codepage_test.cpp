/*
 * Tests the code page 866 and Windows-1251 support. cp866Char and cp1251Char map one byte to a
 * UTF-16 character. DosToWin and WinToDos rewrite a buffer in place. cp1251ToUtf8 and utf8ToCp1251
 * convert whole strings. The exhaustive test takes its expectations from the two tables
 * themselves: a byte must cross between the pages exactly when the other page holds the same
 * character. Spot lists pin concrete byte pairs, and the UTF-8 cases fix what becomes '?'.
 */
#include "formats/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace zel::formats {
namespace {

// Passes one byte through the in-place buffer routine so single values can be compared.
std::uint8_t dosToWin(std::uint8_t b) {
  DosToWin(&b, 1);
  return b;
}

std::uint8_t winToDos(std::uint8_t b) {
  WinToDos(&b, 1);
  return b;
}

// Searches all 256 bytes of the Windows-1251 table. The result tells the exhaustive test whether a
// character has a byte to go to in that page.
bool cp1251Holds(char16_t c) {
  for (unsigned b = 0; b < 256; ++b) {
    if (cp1251Char(static_cast<std::uint8_t>(b)) == c) return true;
  }
  return false;
}

bool cp866Holds(char16_t c) {
  for (unsigned b = 0; b < 256; ++b) {
    if (cp866Char(static_cast<std::uint8_t>(b)) == c) return true;
  }
  return false;
}

// Fixed points in both tables: the Cyrillic range ends, Ё and №, a character only Windows-1251
// holds (euro), a box-drawing shade only code page 866 holds, and ASCII mapping to itself.
TEST(CodePageTables, SpotCharacters) {
  EXPECT_EQ(cp1251Char(0xC0), u'А');
  EXPECT_EQ(cp1251Char(0xFF), u'я');
  EXPECT_EQ(cp1251Char(0xA8), u'Ё');
  EXPECT_EQ(cp1251Char(0xB9), u'№');
  EXPECT_EQ(cp1251Char(0x88), u'€');
  EXPECT_EQ(cp866Char(0x80), u'А');
  EXPECT_EQ(cp866Char(0xEF), u'я');
  EXPECT_EQ(cp866Char(0xF0), u'Ё');
  EXPECT_EQ(cp866Char(0xFC), u'№');
  EXPECT_EQ(cp866Char(0xB0), u'░');
  EXPECT_EQ(cp866Char('A'), u'A');
}

// Every byte whose character both code pages hold goes across and back; every other byte is left as it is.
TEST(DosWinConversion, AllBytesBothDirections) {
  // For each byte in each direction there are two outcomes. If the target page holds the same
  // character, the converted byte must show that character and must convert back to the original
  // byte. If it does not, the byte must come out unchanged.
  for (unsigned v = 0; v < 256; ++v) {
    const auto b = static_cast<std::uint8_t>(v);
    SCOPED_TRACE(v);
    if (cp1251Holds(cp866Char(b))) {
      EXPECT_EQ(cp1251Char(dosToWin(b)), cp866Char(b));
      EXPECT_EQ(winToDos(dosToWin(b)), b);
    } else {
      EXPECT_EQ(dosToWin(b), b);
    }
    if (cp866Holds(cp1251Char(b))) {
      EXPECT_EQ(cp866Char(winToDos(b)), cp1251Char(b));
      EXPECT_EQ(dosToWin(winToDos(b)), b);
    } else {
      EXPECT_EQ(winToDos(b), b);
    }
  }
}

// A character held by both pages, with its Windows-1251 byte and its code page 866 byte. The name
// becomes part of the test name.
struct SharedChar {
  const char* name;
  std::uint8_t win;
  std::uint8_t dos;
};

class DosWinSpot : public testing::TestWithParam<SharedChar> {};

TEST_P(DosWinSpot, ConvertsBothWays) {
  EXPECT_EQ(winToDos(GetParam().win), GetParam().dos);
  EXPECT_EQ(dosToWin(GetParam().dos), GetParam().win);
}

// gtest accepts only letters, digits and underscores in parameter names, so each character is
// named in Latin words, not by the character itself.
INSTANTIATE_TEST_SUITE_P(Letters, DosWinSpot,
                         testing::Values(SharedChar{"A", 0xC0, 0x80}, SharedChar{"pe", 0xEF, 0xAF},
                                         SharedChar{"er", 0xF0, 0xE0}, SharedChar{"ya", 0xFF, 0xEF},
                                         SharedChar{"YoUpper", 0xA8, 0xF0}, SharedChar{"YoLower", 0xB8, 0xF1},
                                         SharedChar{"Numero", 0xB9, 0xFC}, SharedChar{"YeUkr", 0xAA, 0xF2},
                                         SharedChar{"yiLower", 0xBF, 0xF5}, SharedChar{"ShortU", 0xA1, 0xF6},
                                         SharedChar{"Degree", 0xB0, 0xF8}, SharedChar{"MiddleDot", 0xB7, 0xFA},
                                         SharedChar{"Currency", 0xA4, 0xFD}, SharedChar{"Nbsp", 0xA0, 0xFF},
                                         SharedChar{"Digit", '7', '7'}),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes with no character in the other page pass through unchanged, in either direction.
TEST(DosWinConversion, BytesWithoutCounterpartStay) {
  EXPECT_EQ(dosToWin(0xB0), 0xB0);  // light shade
  EXPECT_EQ(dosToWin(0xFB), 0xFB);  // square root
  EXPECT_EQ(dosToWin(0xFE), 0xFE);  // black square
  EXPECT_EQ(winToDos(0x88), 0x88);  // euro sign
  EXPECT_EQ(winToDos(0x80), 0x80);  // Ђ
  EXPECT_EQ(winToDos(0x98), 0x98);  // unassigned
}

// The buffer is converted over its full length, including the final zero, and that zero stays
// zero. Converting back restores the Cyrillic letters and Ё. The last call checks that an empty
// range given through a null pointer is accepted.
TEST(DosWinConversion, WholeBufferInPlace) {
  std::uint8_t text[] = {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2, ' ', 0xA8, '1', 0};  // "Привет Ё1"
  const std::uint8_t dos[] = {0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, ' ', 0xF0, '1', 0};
  WinToDos(text, sizeof text);
  EXPECT_TRUE(std::equal(std::begin(text), std::end(text), std::begin(dos)));
  DosToWin(text, sizeof text);
  EXPECT_EQ(text[0], 0xCF);
  EXPECT_EQ(text[7], 0xA8);
  DosToWin(nullptr, 0);
}

// Covers Cyrillic capitals, digits, a hyphen, № and both cases of Ё in both directions.
TEST(Cp1251Text, ConvertsBothWays) {
  const std::string bytes = "\xCE\xCD\xCA-160\xC1 \xB9 5 \xA8\xB8";
  EXPECT_EQ(cp1251ToUtf8(bytes), "ОНК-160Б № 5 Ёё");
  EXPECT_EQ(utf8ToCp1251("ОНК-160Б № 5 Ёё"), bytes);
}

// All 256 bytes, including unassigned ones, must survive Windows-1251 to UTF-8 and back. So each
// byte must map to a character that maps back to that same byte.
TEST(Cp1251Text, EveryByteSurvivesUtf8) {
  std::string all;
  for (unsigned v = 0; v < 256; ++v) all += static_cast<char>(v);
  EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(all)), all);
}

// A UTF-8 input with the Windows-1251 bytes it must become.
struct Utf8Case {
  const char* name;
  std::string utf8;
  std::string cp1251;
};

class Utf8ToCp1251 : public testing::TestWithParam<Utf8Case> {};

// A valid code point with no Windows-1251 byte becomes one '?': the four-byte sequence gives one.
// A malformed sequence gives one '?' per byte: the overlong form gives two, the surrogate three,
// the above-range four. A zero byte is kept, because the std::string is built with an explicit
// length of 3.
TEST_P(Utf8ToCp1251, GivesQuestionMarks) { EXPECT_EQ(utf8ToCp1251(GetParam().utf8), GetParam().cp1251); }

INSTANTIATE_TEST_SUITE_P(Unholdable, Utf8ToCp1251,
                         testing::Values(Utf8Case{"SquareRoot", "√2", "?2"}, Utf8Case{"Cjk", "日本", "??"},
                                         Utf8Case{"FourByte",
                                                  "a\xF0\x9F\x98\x80"
                                                  "b",
                                                  "a?b"},
                                         Utf8Case{"StrayContinuation",
                                                  "a\x80"
                                                  "b",
                                                  "a?b"},
                                         Utf8Case{"TruncatedAtEnd", "a\xD0", "a?"},
                                         Utf8Case{"TruncatedInside",
                                                  "\xE2\x84"
                                                  "b",
                                                  "??b"},
                                         Utf8Case{"Overlong", "\xC0\xAF", "??"},
                                         Utf8Case{"Surrogate", "\xED\xA0\x80", "???"},
                                         Utf8Case{"AboveRange", "\xF4\x90\x80\x80", "????"},
                                         Utf8Case{"InvalidLead", "\xFF\xFE", "??"},
                                         Utf8Case{"EmbeddedZero", std::string("a\0b", 3), std::string("a\0b", 3)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zel::formats
