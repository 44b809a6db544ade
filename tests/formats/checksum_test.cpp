/*
 * Checks the block checksum rule: blockChecksumByte completes a block so its bytes sum to 0xFF,
 * one flipped bit spoils it, and 16-byte blocks of all zeros or all 0xFF are refused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "formats/checksum.h"

namespace zel::formats {
namespace {

TEST(BlockChecksum, GoodWhenSumIsFF) {
  std::vector<std::uint8_t> block{0x12, 0x34, 0x00};
  block.back() = blockChecksumByte(std::span(block).first(2));
  // 0x12 + 0x34 + 0xB9 = 0xFF.
  EXPECT_EQ(block.back(), 0xB9);
  EXPECT_TRUE(blockChecksumGood(block));
  block[0] ^= 1;
  EXPECT_FALSE(blockChecksumGood(block));
}

TEST(BlockChecksum, AllZeroAndAllFFAreBad) {
  EXPECT_FALSE(blockChecksumGood(std::vector<std::uint8_t>(16, 0x00)));
  EXPECT_FALSE(blockChecksumGood(std::vector<std::uint8_t>(16, 0xFF)));
  EXPECT_TRUE(blockChecksumGood(std::vector<std::uint8_t>{0xFF}));
}

}  // namespace
}  // namespace zel::formats
