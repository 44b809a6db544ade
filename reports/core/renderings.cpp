#include "reports/core/renderings.h"

#include <algorithm>
#include <cstdio>

namespace zel::reports {

std::string generalFloatText(double value, char decimalSeparator) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15G", value);
  std::string result(text);
  std::replace(result.begin(), result.end(), '.', decimalSeparator);
  return result;
}

std::string hexText(std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

std::string decimalText(std::int64_t value) { return std::to_string(value); }

void putFlagBits(automation::ValueArray& values, std::size_t row, std::size_t column, std::uint8_t byte) {
  for (std::size_t bit = 0; bit < 8; ++bit) values.at(row, column + bit) = (byte >> (7 - bit)) & 1;
}

}  // namespace zel::reports
