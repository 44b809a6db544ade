#pragma once

// The scrambling of installed report descriptions. Unscrambling takes each stored byte, XORs it with
// kScrambleKey unless it is one of the three exempt values, and rotates the result left by kScrambleRotation
// bits. Three plain bytes cannot come out of that: 0x01, 0x02 and 0x03, control bytes that no description
// holds. Scrambling is the inverse and refuses those three (and NUL, which would end the text).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zel::reports {

// The largest report description that is read or installed, refused before it is read; installed ones
// are a few kilobytes.
inline constexpr std::uint64_t kDescriptionSizeLimit = 1024 * 1024;

inline constexpr std::uint8_t kScrambleKey = 0x5A;
inline constexpr int kScrambleRotation = 3;
inline constexpr std::array<std::uint8_t, 3> kScrambleExempt{0x7A, 0x1A, 0x3A};

std::uint8_t unscrambleByte(std::uint8_t stored);
// The stored byte that unscrambles to `plain`; nothing for a byte that the unscrambling cannot produce.
std::optional<std::uint8_t> scrambleByte(std::uint8_t plain);

// The description text of an installed file: every byte unscrambled, the text ending at the first NUL.
std::string DescrambleReportLibrary(std::string_view stored);

// Where a plain text holds a byte that cannot be scrambled: the line counted from 0, as descriptions count
// their lines, the column (the byte within its line) from 1.
struct ScrambleRefusal {
  int line;
  int column;
  std::uint8_t byte;
};

// The installed form of a plain Windows-1251 description, or where it holds a byte that the unscrambling
// cannot produce or that would end the text (NUL).
std::variant<std::string, ScrambleRefusal> scrambleDescription(std::string_view plain);

}  // namespace zel::reports
