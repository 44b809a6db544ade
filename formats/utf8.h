#pragma once

// One UTF-8 decoder for the code-page conversions and the spreadsheet engine.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zel::formats {

struct Utf8Char {
  char32_t value = 0;
  std::size_t length = 0;  // bytes taken; 0: no well-formed character
};

// The character at the front of `text`. A malformed front (empty text, stray or missing continuation byte,
// overlong form, surrogate, value above U+10FFFF) gives length 0.
constexpr Utf8Char decodeUtf8(std::string_view text) {
  if (text.empty()) return {};
  const auto lead = static_cast<std::uint8_t>(text[0]);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;  // the smallest value this length may encode
  if (lead < 0x80) return {lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1Fu, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0Fu, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07u, minimum = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return {};
    value = (value << 6) | (next & 0x3Fu);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {value, length};
}

}  // namespace zel::formats
