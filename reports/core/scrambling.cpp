/*
 * Turns stored report-description bytes into plain ones and back, byte by byte.
 * scrambleDescription also tracks the line and column of every plain byte, so that a byte without
 * a stored form can be reported where it stands.
 */
#include "reports/core/scrambling.h"

#include <algorithm>
#include <bit>

namespace zel::reports {

namespace {

bool exempt(std::uint8_t byte) {
  return std::find(kScrambleExempt.begin(), kScrambleExempt.end(), byte) != kScrambleExempt.end();
}

}  // namespace

std::uint8_t unscrambleByte(std::uint8_t stored) {
  const std::uint8_t mixed = exempt(stored) ? stored : static_cast<std::uint8_t>(stored ^ kScrambleKey);
  return std::rotl(mixed, kScrambleRotation);
}

std::optional<std::uint8_t> scrambleByte(std::uint8_t plain) {
  const std::uint8_t mixed = std::rotr(plain, kScrambleRotation);
  // Unscrambling leaves exempt bytes un-XORed, so a rotated byte that is itself exempt is stored
  // as it is.
  if (exempt(mixed)) return mixed;
  const auto stored = static_cast<std::uint8_t>(mixed ^ kScrambleKey);
  // A stored byte that came out exempt would be unscrambled without the XOR and give another plain
  // byte, so this plain byte has no stored form.
  if (exempt(stored)) return std::nullopt;
  return stored;
}

std::string DescrambleReportLibrary(std::string_view stored) {
  std::string text;
  text.reserve(stored.size());
  for (const char c : stored) {
    const std::uint8_t plain = unscrambleByte(static_cast<std::uint8_t>(c));
    // A plain NUL ends the text, and the bytes after it are dropped.
    if (plain == 0) break;
    text.push_back(static_cast<char>(plain));
  }
  return text;
}

std::variant<std::string, ScrambleRefusal> scrambleDescription(std::string_view plain) {
  std::string stored;
  stored.reserve(plain.size());
  int line = 0;
  int column = 1;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(plain[i]);
    const std::optional<std::uint8_t> scrambled = byte == 0 ? std::nullopt : scrambleByte(byte);
    if (!scrambled) return ScrambleRefusal{line, column, byte};
    stored.push_back(static_cast<char>(*scrambled));
    // A CR that precedes LF moves neither line nor column; the LF then counts the pair as one
    // break, and the next byte starts at column 1.
    const bool crBeforeLf = byte == '\r' && i + 1 < plain.size() && plain[i + 1] == '\n';
    if ((byte == '\n' || byte == '\r') && !crBeforeLf) {
      ++line;
      column = 1;
    } else if (!crBeforeLf) {
      ++column;
    }
  }
  return stored;
}

}  // namespace zel::reports
