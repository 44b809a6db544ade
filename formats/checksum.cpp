/*
 * Both functions share one wrapping 8-bit sum, so a block ending in blockChecksumByte of its other
 * bytes passes blockChecksumGood.
 */
#include "formats/checksum.h"

namespace zel::formats {

namespace {
std::uint8_t sum8(std::span<const std::uint8_t> bytes) {
  std::uint8_t sum = 0;
  for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
  return sum;
}
}  // namespace

bool blockChecksumGood(std::span<const std::uint8_t> block) { return !block.empty() && sum8(block) == 0xFF; }

// Example: bytes 0x10 and 0x20 sum to 0x30, giving 0xCF; then 0x30 + 0xCF = 0xFF.
std::uint8_t blockChecksumByte(std::span<const std::uint8_t> bytesBeforeLast) {
  return static_cast<std::uint8_t>(~sum8(bytesBeforeLast));
}

}  // namespace zel::formats
