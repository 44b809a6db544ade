/*
 * Tests the byte scrambling of report descriptions. Every plain byte except 0x01, 0x02 and 0x03
 * maps to a stored byte and back. Exempt bytes are only rotated left by three bits. A description
 * round-trips, and descrambling stops at a stored byte that unscrambles to NUL. Scrambling a
 * description refuses an unreachable byte and reports its line, column and value.
 */
#include "reports/core/scrambling.h"

#include <gtest/gtest.h>

#include <set>

namespace zel::reports {
namespace {

TEST(Scrambling, EveryByteButThreeControlBytesRoundTrips) {
  std::set<int> unreachable;
  for (int plain = 0; plain < 256; ++plain) {
    const auto stored = scrambleByte(static_cast<std::uint8_t>(plain));
    if (!stored) {
      unreachable.insert(plain);
      continue;
    }
    EXPECT_EQ(unscrambleByte(*stored), plain) << plain;
  }
  EXPECT_EQ(unreachable, (std::set<int>{0x01, 0x02, 0x03}));
  // The 256 stored bytes unscramble to only 253 distinct plain bytes, as many as round-trip above.
  std::set<int> produced;
  for (int stored = 0; stored < 256; ++stored) produced.insert(unscrambleByte(static_cast<std::uint8_t>(stored)));
  EXPECT_EQ(produced.size(), 253u);
}

TEST(Scrambling, ExemptBytesAreOnlyRotated) {
  for (const std::uint8_t byte : kScrambleExempt) {
    EXPECT_EQ(unscrambleByte(byte), static_cast<std::uint8_t>((byte << 3) | (byte >> 5)));
  }
  EXPECT_EQ(unscrambleByte(0x00), static_cast<std::uint8_t>(0xD2));  // 0x5A rotated left by 3
}

TEST(Scrambling, DescriptionRoundTripsAndEndsAtNul) {
  const std::string plain = "Шаблон\t\xCE\xF2\xF7\xE5\xF2.xltx\r\nx\t1\t\t\tInt\t1\r\n";
  const auto stored = scrambleDescription(plain);
  ASSERT_TRUE(std::holds_alternative<std::string>(stored));
  EXPECT_NE(std::get<std::string>(stored), plain);
  EXPECT_EQ(DescrambleReportLibrary(std::get<std::string>(stored)), plain);

  // Searches for the stored byte that unscrambles to 0; placing it at index 4 cuts the descrambled
  // text to its first four bytes.
  std::uint8_t nulStored = 0;
  for (int b = 0; b < 256; ++b) {
    if (unscrambleByte(static_cast<std::uint8_t>(b)) == 0) nulStored = static_cast<std::uint8_t>(b);
  }
  std::string withNul = std::get<std::string>(stored);
  withNul[4] = static_cast<char>(nulStored);
  EXPECT_EQ(DescrambleReportLibrary(withNul), plain.substr(0, 4));
  EXPECT_EQ(DescrambleReportLibrary(""), "");
}

TEST(Scrambling, RefusesAnUnreachableByteNamingLineAndColumn) {
  struct Case {
    std::string plain;
    int line, column, byte;
  };
  const Case cases[] = {
      // Lines from 0, as descriptions count them; columns from 1.
      {"ab\x01", 0, 3, 1},
      {"a\r\nb\nc\rd\x02", 3, 2, 2},
      {"a\tb\t\x03", 0, 5, 3},
      {std::string("a\r\nxy\0", 6), 1, 3, 0},
  };
  for (const Case& c : cases) {
    const auto result = scrambleDescription(c.plain);
    ASSERT_TRUE(std::holds_alternative<ScrambleRefusal>(result)) << c.plain;
    const auto& refusal = std::get<ScrambleRefusal>(result);
    EXPECT_EQ(refusal.line, c.line) << c.plain;
    EXPECT_EQ(refusal.column, c.column) << c.plain;
    EXPECT_EQ(refusal.byte, c.byte) << c.plain;
  }
}

}  // namespace
}  // namespace zel::reports
