#pragma once

// Recorder bytes as every reader here takes them: little-endian numbers and fixed-width Windows-1251 texts,
// with each byte outside the bytes held (before their start or past their end) read as zero.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zel::formats {

class ByteView {
 public:
  constexpr ByteView() = default;
  // Implicit, so that a file's or an image's bytes are read as they stand.
  constexpr ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  constexpr std::int64_t size() const { return std::ssize(bytes_); }

  constexpr std::uint8_t u8(std::int64_t offset) const {
    return offset >= 0 && offset < size() ? bytes_[static_cast<std::size_t>(offset)] : 0;
  }
  constexpr std::int8_t s8(std::int64_t offset) const { return static_cast<std::int8_t>(u8(offset)); }
  constexpr std::uint16_t u16(std::int64_t offset) const {
    return static_cast<std::uint16_t>(u8(offset) | u8(offset + 1) << 8);
  }
  constexpr std::int16_t s16(std::int64_t offset) const { return static_cast<std::int16_t>(u16(offset)); }
  constexpr std::uint32_t u24(std::int64_t offset) const { return u16(offset) | std::uint32_t{u8(offset + 2)} << 16; }
  constexpr std::uint32_t u32(std::int64_t offset) const { return u16(offset) | std::uint32_t{u16(offset + 2)} << 16; }
  // The unsigned 24.16 fixed-point number of the five bytes at `offset`: the fraction in bytes 0 and 1, the
  // integer part in bytes 2 to 4; exact in a double.
  constexpr double fixed2416(std::int64_t offset) const { return u24(offset + 2) + u16(offset) / 65536.0; }

  // The `count` bytes from `offset` at the start of an array of N bytes (at most N of them); the rest of the
  // array is zero.
  template <std::size_t N>
  constexpr std::array<std::uint8_t, N> copied(std::int64_t offset, std::int64_t count) const {
    std::array<std::uint8_t, N> to{};
    copy(offset, count, to);
    return to;
  }

  // The bytes of a text field of `width` bytes at `offset`: up to its first zero byte or its end.
  std::string fieldBytes(std::int64_t offset, std::int64_t width) const {
    std::string text;
    for (std::int64_t i = 0; i < width && u8(offset + i) != 0; ++i) text += static_cast<char>(u8(offset + i));
    return text;
  }
  // Those bytes as Windows-1251 text, in UTF-8.
  std::string text(std::int64_t offset, std::int64_t width) const;
  // True when the 8-bit sum of the `length` bytes at `offset` is 0xFF (see checksum.h).
  bool blockChecksumGood(std::int64_t offset, std::int64_t length) const;

 private:
  // What copied() does, into `to`.
  constexpr void copy(std::int64_t offset, std::int64_t count, std::span<std::uint8_t> to) const {
    std::fill(to.begin(), to.end(), std::uint8_t{0});
    const std::int64_t first = std::max<std::int64_t>(offset, 0);
    const std::int64_t last = std::min(offset + std::min<std::int64_t>(count, std::ssize(to)), size());
    if (first < last) {
      std::copy(bytes_.begin() + first, bytes_.begin() + last, to.begin() + (first - offset));
    }
  }

  std::span<const std::uint8_t> bytes_;
};

}  // namespace zel::formats
