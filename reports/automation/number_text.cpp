#include "reports/automation/number_text.h"

#include <charconv>
#include <cmath>

namespace zel::automation {

namespace {

constexpr std::size_t kMaxNumberText = 512;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> numberFromText(std::string_view text, std::string_view decimalSeparator) {
  char plain[kMaxNumberText];
  std::size_t n = 0;
  std::size_t digits = 0;
  bool separatorSeen = false;
  std::size_t i = 0;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    if (text[0] == '-') plain[n++] = '-';
    i = 1;
  }
  while (i < text.size()) {
    if (n + 1 >= kMaxNumberText) return std::nullopt;
    if (isDigit(text[i])) {
      plain[n++] = text[i++];
      ++digits;
    } else if (!separatorSeen && !decimalSeparator.empty() && text.substr(i).starts_with(decimalSeparator)) {
      plain[n++] = '.';
      i += decimalSeparator.size();
      separatorSeen = true;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(plain, plain + n, value);
  if (error != std::errc() || end != plain + n) return std::nullopt;
  return value == 0 ? 0.0 : value;
}

void appendXmlNumber(std::string& out, double value) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value == 0 ? 0.0 : value).ptr;
  out.append(digits, end);
}

}  // namespace zel::automation
