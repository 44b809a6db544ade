#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zel::formats {

// A block is good when the 8-bit sum of all its bytes, the last included, is 0xFF:
// its last byte is the complement of the 8-bit sum of the bytes before it.
bool blockChecksumGood(std::span<const std::uint8_t> block);

// The last byte that makes `block` good, given all bytes before it.
std::uint8_t blockChecksumByte(std::span<const std::uint8_t> bytesBeforeLast);

}  // namespace zel::formats
