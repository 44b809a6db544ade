#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "reports/automation/value.h"

namespace zel::automation {

// The number that `text` reads as, as a spreadsheet reads typed input: an optional sign, digits
// and at most one `decimalSeparator` (the user's, in UTF-8), at least one digit; nothing when
// the text is anything else ("1.2.3", "12:30:05", "1e5", " 7", "", "-").
std::optional<double> numberFromText(std::string_view text, std::string_view decimalSeparator);

// The general floating-point text: up to 15 significant digits, no trailing zeros, `decimalSeparator`
// between the whole and the fractional part; 1E-5 and 1E15 style below 0.0001 and from 10^15 on;
// "NAN", "INF" and "-INF" for what is not a finite number. 0.1f shows as 0.100000001490116.
std::string generalFloatText(double value, char decimalSeparator);

// `value` in its general text as a cell takes it: the number that the text reads as, kept a number (a
// TypedNumber, no text made), when the text reads as one; the text itself otherwise (1E20, NAN, INF).
Value generalFloatValue(double value, char decimalSeparator);

// The text that a cell formatted as Text shows of `number`.
inline std::string typedText(const TypedNumber& number) {
  return generalFloatText(number.value, number.decimalSeparator);
}

// The shortest text that reads back as `value`, with a point, as a cell value in the package.
void appendXmlNumber(std::string& out, double value);

}  // namespace zel::automation
