/*
 * Converts between numbers and the text a spreadsheet reads or shows. Typed text is copied into a
 * plain buffer, with a point in place of the user's separator, and parsed with from_chars. Numbers
 * are written with to_chars in general format to 15 significant digits, then given the
 * spreadsheet's exponent style and separator. generalFloatValue joins the two and keeps a number
 * only when its shown text reads back as one.
 */
#include "reports/automation/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zel::automation {

namespace {

// Text whose plain copy would reach this length is refused, not cut.
constexpr std::size_t kMaxNumberText = 512;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> numberFromText(std::string_view text, std::string_view decimalSeparator) {
  char plain[kMaxNumberText];
  std::size_t n = 0;
  std::size_t digits = 0;
  bool separatorSeen = false;
  std::size_t i = 0;
  // A '+' is dropped because from_chars does not accept it; a '-' is copied.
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
  // A lone sign or separator has no digit.
  if (digits == 0) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(plain, plain + n, value);
  // from_chars also refuses a value out of the double's range.
  if (error != std::errc() || end != plain + n) return std::nullopt;
  // "-0" reads as plain 0, not negative zero.
  return value == 0 ? 0.0 : value;
}

std::string generalFloatText(double value, char decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Both zeros show as "0", where to_chars would give "-0" for negative zero.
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
    // The exponent's sign is noted and then skipped. Leading zeros are skipped but its last digit
    // is kept: "1e-05" keeps "5", so a zero exponent would keep "0".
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

Value generalFloatValue(double value, char decimalSeparator) {
  if (!std::isfinite(value)) return Value(generalFloatText(value, decimalSeparator));
  if (value == 0) return Value(TypedNumber{0.0, decimalSeparator});
  char digits[64];
  // These are the same digits generalFloatText makes, so the kept number matches the text the cell
  // would show.
  const char* end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15).ptr;
  // A text in the 1E20 style reads as no number.
  if (std::find(static_cast<const char*>(digits), end, 'e') != end)
    return Value(generalFloatText(value, decimalSeparator));
  double shown = 0;
  // Reading the 15-digit text back gives the shown value: 0.1f is kept as 0.100000001490116, not
  // the float's full binary value.
  std::from_chars(digits, end, shown);
  return Value(TypedNumber{shown, decimalSeparator});
}

void appendXmlNumber(std::string& out, double value) {
  char digits[32];
  // Negative zero is written as 0; the other values use to_chars' shortest round-trip form, which
  // always has a point.
  const auto end = std::to_chars(digits, digits + sizeof digits, value == 0 ? 0.0 : value).ptr;
  out.append(digits, end);
}

}  // namespace zel::automation
