#include "formats/byte_view.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace zel::formats {
namespace {

const std::vector<std::uint8_t> kBytes{0x34, 0x12, 0xFE, 0xFF, 0x80};

TEST(ByteView, NumbersAreLittleEndianWithZerosOutsideTheBytes) {
  const ByteView view(kBytes);
  struct Case {
    std::int64_t offset;
    std::uint32_t u8, u16, u24, u32;
  };
  const Case cases[] = {
      {0, 0x34, 0x1234, 0xFE1234, 0xFFFE1234},
      {2, 0xFE, 0xFFFE, 0x80FFFE, 0x80FFFE},  // runs past the end
      {4, 0x80, 0x0080, 0x000080, 0x000080},
      {5, 0, 0, 0, 0},
      {-1, 0, 0x3400, 0x123400, 0xFE123400},  // starts before the first byte
      {-100, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view.u8(c.offset), c.u8) << c.offset;
    EXPECT_EQ(view.u16(c.offset), c.u16) << c.offset;
    EXPECT_EQ(view.u24(c.offset), c.u24) << c.offset;
    EXPECT_EQ(view.u32(c.offset), c.u32) << c.offset;
  }
  EXPECT_EQ(view.s8(4), -128);
  EXPECT_EQ(view.s16(2), -2);
  EXPECT_EQ(ByteView().u32(0), 0u);
}

TEST(ByteView, FixedPoint2416IsExact) {
  // Fraction 0x1234 / 65536, integer part 0x80FFFE.
  EXPECT_EQ(ByteView(kBytes).fixed2416(0), 0x80FFFE + 0x1234 / 65536.0);
  const std::vector<std::uint8_t> largest{0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(ByteView(largest).fixed2416(0), 16777216.0 - 1.0 / 65536);
  EXPECT_EQ(ByteView(kBytes).fixed2416(3), 0x80FF / 65536.0);  // runs past the end
}

TEST(ByteView, CopiesWhatIsThereAndZerosTheRest) {
  const ByteView view(kBytes);
  EXPECT_EQ((view.copied<4>(3, 4)), (std::array<std::uint8_t, 4>{0xFF, 0x80, 0, 0}));
  EXPECT_EQ((view.copied<4>(-2, 4)), (std::array<std::uint8_t, 4>{0, 0, 0x34, 0x12}));
  EXPECT_EQ((view.copied<4>(0, 2)), (std::array<std::uint8_t, 4>{0x34, 0x12, 0, 0}));  // no more than asked
  EXPECT_EQ((view.copied<2>(0, 5)), (std::array<std::uint8_t, 2>{0x34, 0x12}));        // no more than fits
  EXPECT_EQ((view.copied<2>(9, 2)), (std::array<std::uint8_t, 2>{0, 0}));
}

TEST(ByteView, TextFieldEndsAtItsFirstZeroOrItsWidth) {
  // "Кран" in Windows-1251, a zero, then more text.
  const std::vector<std::uint8_t> field{0xCA, 0xF0, 0xE0, 0xED, 0x00, 0x41};
  const ByteView view(field);
  EXPECT_EQ(view.text(0, 6), "Кран");
  EXPECT_EQ(view.text(0, 2), "Кр");
  EXPECT_EQ(view.text(5, 20), "A");  // past the end reads as a zero
  EXPECT_EQ(view.fieldBytes(0, 3), "\xCA\xF0\xE0");
  EXPECT_EQ(view.text(4, 2), "");
}

TEST(ByteView, BlockChecksumCountsZerosPastTheEnd) {
  const std::vector<std::uint8_t> block{0x12, 0x34, 0xB9};
  const ByteView view(block);
  EXPECT_TRUE(view.blockChecksumGood(0, 3));
  EXPECT_TRUE(view.blockChecksumGood(0, 8));
  EXPECT_FALSE(view.blockChecksumGood(1, 2));
  EXPECT_FALSE(view.blockChecksumGood(0, 0));
  EXPECT_FALSE(view.blockChecksumGood(3, 4));  // all zero
  EXPECT_FALSE(view.blockChecksumGood(0, -1));
  EXPECT_TRUE(view.blockChecksumGood(-2, 5));  // zeros before the first byte add nothing either
}

}  // namespace
}  // namespace zel::formats
