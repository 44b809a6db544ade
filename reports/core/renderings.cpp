#include "reports/core/renderings.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zel::reports {

std::string generalFloatText(double value, char decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  char digits[64];
  // to_chars is independent of the C locale, which a Qt program sets from the user's.
  char* end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15).ptr;
  std::string text(digits, static_cast<std::size_t>(end - digits));
  // "1e-05" becomes "1E-5", "1e+20" becomes "1E20".
  if (const std::size_t e = text.find('e'); e != std::string::npos) {
    // Built piece by piece: GCC 12 takes string assignments and "+" chains here for overlapping copies
    // (a false -Wrestrict).
    std::size_t digit = e + 1;
    const bool negative = digit < text.size() && text[digit] == '-';
    if (digit < text.size() && (text[digit] == '+' || text[digit] == '-')) ++digit;
    while (digit + 1 < text.size() && text[digit] == '0') ++digit;
    std::string out(text, 0, e);
    out.push_back('E');
    if (negative) out.push_back('-');
    out.append(text, digit, std::string::npos);
    text.swap(out);
  }
  if (const std::size_t point = text.find('.'); point != std::string::npos) text[point] = decimalSeparator;
  return text;
}

std::string fixedText(double value, int decimals, char decimalSeparator) {
  if (!std::isfinite(value)) return generalFloatText(value, decimalSeparator);
  const double scale = decimals == 1 ? 10.0 : decimals == 2 ? 100.0 : std::pow(10.0, decimals);
  const double rounded = std::round(value * scale) / scale;
  char text[64];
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
  if (text.size() < 2) text.insert(text.begin(), '0');
  return text;
}

std::array<int, 8> flagBits(std::uint8_t byte) {
  std::array<int, 8> bits{};
  for (std::size_t i = 0; i < 8; ++i) bits[i] = (byte >> (7 - i)) & 1;
  return bits;
}

void putFlagBits(automation::ValueArray& values, std::size_t row, std::size_t column, std::uint8_t byte) {
  const auto bits = flagBits(byte);
  for (std::size_t i = 0; i < bits.size(); ++i) values.at(row, column + i) = automation::Value(bits[i]);
}

}  // namespace zel::reports
