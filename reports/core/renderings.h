#pragma once

// How report cells show the numbers and bytes of a recorder file; every report reader renders with these.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/image_identification.h"
#include "reports/automation/value.h"

namespace zel::reports {

// The general floating-point text: up to 15 significant digits, no trailing zeros, `decimalSeparator`
// between the whole and the fractional part; 1E-5 and 1E15 style below 0.0001 and from 10^15 on;
// "NAN", "INF" and "-INF" for what is not a finite number. 0.1f shows as 0.100000001490116.
std::string generalFloatText(double value, char decimalSeparator);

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
