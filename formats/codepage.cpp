#include "formats/codepage.h"

#include <array>

namespace zel::formats {

namespace {

// Bytes 0x00-0x7F are ASCII in both code pages.
constexpr std::uint8_t kFirstHigh = 0x80;

// Windows-1251, bytes 0x80-0xFF (0x98 is unassigned and stands for U+0098).
constexpr std::array<char16_t, 128> kCp1251High{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xa0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xa8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xb0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xb8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xc0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0xc8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0xd0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0xd8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xe0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xe8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xf0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xf8
};

// Code page 866, bytes 0x80-0xFF.
constexpr std::array<char16_t, 128> kCp866High{
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0x80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0x88
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0x90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0x98
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xa0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xa8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xb0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xb8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xc0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xc8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xd0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xd8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xe0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xe8
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // 0xf0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // 0xf8
};

constexpr char16_t charOf(const std::array<char16_t, 128>& high, std::uint8_t byte) {
  return byte < kFirstHigh ? char16_t{byte} : high[byte - kFirstHigh];
}

// For each byte of code page `from`, the byte of code page `to` that holds the same character, or the
// byte itself when `to` has no such character.
constexpr std::array<std::uint8_t, 256> buildMapping(const std::array<char16_t, 128>& from,
                                                     const std::array<char16_t, 128>& to) {
  std::array<std::uint8_t, 256> mapping{};
  for (unsigned b = 0; b < 256; ++b) {
    mapping[b] = static_cast<std::uint8_t>(b);
    if (b < kFirstHigh) continue;
    for (unsigned t = 0; t < 128; ++t) {
      if (to[t] == from[b - kFirstHigh]) mapping[b] = static_cast<std::uint8_t>(kFirstHigh + t);
    }
  }
  return mapping;
}

constexpr auto kDosToWin = buildMapping(kCp866High, kCp1251High);
constexpr auto kWinToDos = buildMapping(kCp1251High, kCp866High);
static_assert(kDosToWin[0x80] == 0xC0 && kDosToWin[0xEF] == 0xFF && kDosToWin[0xF0] == 0xA8);
static_assert(kWinToDos[0xB9] == 0xFC && kWinToDos[0xB8] == 0xF1);

void mapInPlace(const std::array<std::uint8_t, 256>& mapping, std::uint8_t* buffer, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) buffer[i] = mapping[buffer[i]];
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr char32_t kMalformed = 0xFFFFFFFF;

// The shape of a UTF-8 sequence by its lead byte.
struct Utf8Lead {
  std::size_t length;
  char32_t bits;     // the lead byte's value bits
  char32_t minimum;  // smallest value this length may encode
};

constexpr Utf8Lead leadOf(std::uint8_t lead) {
  if (lead < 0x80) return {1, lead, 0};
  if ((lead & 0xE0) == 0xC0) return {2, lead & 0x1Fu, 0x80};
  if ((lead & 0xF0) == 0xE0) return {3, lead & 0x0Fu, 0x800};
  if ((lead & 0xF8) == 0xF0) return {4, lead & 0x07u, 0x10000};
  return {0, 0, 0};
}

// Decodes one UTF-8 character at `text[pos]` and advances `pos`; a malformed sequence (stray or missing
// continuation byte, overlong form, surrogate, value above U+10FFFF) yields kMalformed and advances by one.
char32_t nextUtf8(std::string_view text, std::size_t& pos) {
  const Utf8Lead lead = leadOf(static_cast<std::uint8_t>(text[pos]));
  if (lead.length == 0 || text.size() - pos < lead.length) {
    ++pos;
    return kMalformed;
  }
  char32_t c = lead.bits;
  for (std::size_t i = 1; i < lead.length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[pos + i]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return kMalformed;
    }
    c = (c << 6) | (next & 0x3Fu);
  }
  if (c < lead.minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return kMalformed;
  }
  pos += lead.length;
  return c;
}

char toCp1251(char32_t c) {
  if (c < kFirstHigh) return static_cast<char>(c);
  for (unsigned t = 0; t < 128; ++t) {
    if (kCp1251High[t] == c) return static_cast<char>(kFirstHigh + t);
  }
  return '?';
}

}  // namespace

char16_t cp1251Char(std::uint8_t byte) { return charOf(kCp1251High, byte); }
char16_t cp866Char(std::uint8_t byte) { return charOf(kCp866High, byte); }

std::string cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char b : bytes) appendUtf8(out, cp1251Char(static_cast<std::uint8_t>(b)));
  return out;
}

std::string utf8ToCp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) out += toCp1251(nextUtf8(text, pos));
  return out;
}

void DosToWin(std::uint8_t* buffer, std::size_t length) { mapInPlace(kDosToWin, buffer, length); }
void WinToDos(std::uint8_t* buffer, std::size_t length) { mapInPlace(kWinToDos, buffer, length); }

}  // namespace zel::formats
