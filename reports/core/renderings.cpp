/*
 * Renders raw values as report text and cells: fixed-decimal numbers with a chosen separator, hex
 * and decimal text, two-digit padding, and a byte spread into eight flag cells, highest bit first.
 */
#include "reports/core/renderings.h"

#include <cmath>
#include <cstdio>

namespace zel::reports {

std::string fixedText(double value, int decimals, char decimalSeparator) {
  if (!std::isfinite(value)) return generalFloatText(value, decimalSeparator);
  const double scale = decimals == 1 ? 10.0 : decimals == 2 ? 100.0 : std::pow(10.0, decimals);
  // Halves round away from zero: 1.25 with one decimal scales to 12.5, rounds to 13 and prints
  // 1.3.
  const double rounded = std::round(value * scale) / scale;
  char text[64];
  // A negative value that rounds to zero compares equal to 0, so it prints without a minus sign.
  std::snprintf(text, sizeof text, "%.*f", decimals, rounded == 0 ? 0.0 : rounded);
  std::string out(text);
  // snprintf follows the C locale; the separator is set here whatever it wrote.
  for (char& c : out) {
    if (c == '.' || c == ',') c = decimalSeparator;
  }
  return out;
}

std::string hexText(std::uint8_t byte) { return formats::hexPair(byte); }

std::string decimalText(std::int64_t value) { return std::to_string(value); }

std::string twoDigitText(std::uint32_t value) {
  std::string text = std::to_string(value);
  // Only a single digit is padded: 7 gives 07, while 123 stays 123.
  if (text.size() < 2) text.insert(text.begin(), '0');
  return text;
}

std::array<int, 8> flagBits(std::uint8_t byte) {
  std::array<int, 8> bits{};
  // Index 0 holds bit 7: 0x81 gives 1,0,0,0,0,0,0,1.
  for (std::size_t i = 0; i < 8; ++i) bits[i] = (byte >> (7 - i)) & 1;
  return bits;
}

void putFlagBits(automation::ValueArray& values, std::size_t row, std::size_t column, std::uint8_t byte) {
  const auto bits = flagBits(byte);
  for (std::size_t i = 0; i < bits.size(); ++i) values.at(row, column + i) = automation::Value(bits[i]);
}

}  // namespace zel::reports
