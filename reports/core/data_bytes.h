#pragma once

// Reading a value's bytes out of the data file the way the report readers do: into a zero-filled buffer,
// the bytes past the end of the file reading as 0.

#include <algorithm>
#include <cstdint>
#include <span>

namespace zel::reports {

// Copies `into.size()` bytes of `data` from `offset` into `into`; what lies past the end of `data` (or
// before its start) becomes 0.
inline void readDataBytes(std::span<const std::uint8_t> data, std::int64_t offset, std::span<std::uint8_t> into) {
  std::fill(into.begin(), into.end(), std::uint8_t{0});
  const auto size = static_cast<std::int64_t>(data.size());
  if (offset < 0 || offset >= size) return;
  const auto count = static_cast<std::size_t>(std::min<std::int64_t>(size - offset, std::ssize(into)));
  std::copy_n(data.begin() + offset, count, into.begin());
}

// The little-endian unsigned integer of `bytes` (at most 8 of them).
inline std::uint64_t littleEndian(std::span<const std::uint8_t> bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

}  // namespace zel::reports
