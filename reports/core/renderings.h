#pragma once

// How report cells show the numbers and bytes of a recorder file; every report reader renders with these.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/image_identification.h"
#include "reports/automation/number_text.h"
#include "reports/automation/value.h"

namespace zel::reports {

// The general floating-point text, and the number that it reads as kept a number (number_text.h).
using automation::generalFloatText;
using automation::generalFloatValue;

// A whole number as a cell takes its decimal text: a number, and that text in a cell formatted as Text.
inline automation::Value wholeNumberValue(std::int64_t value, char decimalSeparator) {
  return automation::Value(automation::TypedNumber{static_cast<double>(value), decimalSeparator});
}

// A fixed number of decimals ("#0.0" with 1, "#0.00" with 2): at least one digit before the separator,
// rounded half away from zero as the platform's number pictures do.
std::string fixedText(double value, int decimals, char decimalSeparator);

// Two upper-case hexadecimal digits ("0F", "A5"); a BCD byte shows its two decimal digits this way.
std::string hexText(std::uint8_t byte);

// Decimal text of an unscaled number.
std::string decimalText(std::int64_t value);

// Decimal text of at least two digits ("07", "59", "123").
std::string twoDigitText(std::uint32_t value);

// A clock byte as its tens and units digits, each in decimal ("59" for 0x59, "110" for 0x1A under 0xF0).
using formats::maskedBcdText;

// The eight flag bits of a byte as the integers 1 and 0, bit 7 first.
std::array<int, 8> flagBits(std::uint8_t byte);

// Puts the flag bits of `byte` into row `row` of `values`, from column `column` on, bit 7 first.
void putFlagBits(automation::ValueArray& values, std::size_t row, std::size_t column, std::uint8_t byte);

}  // namespace zel::reports
