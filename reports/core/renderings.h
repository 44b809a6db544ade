#pragma once

// How report cells show the numbers and bytes of a recorder file; every report reader renders with these.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "reports/automation/value.h"

namespace zel::reports {

// The general floating-point text: up to 15 significant digits, no trailing zeros, `decimalSeparator`
// between the whole and the fractional part.
std::string generalFloatText(double value, char decimalSeparator);

// Two upper-case hexadecimal digits ("0F", "A5"); a BCD byte shows its two decimal digits this way.
std::string hexText(std::uint8_t byte);

// Decimal text of an unscaled number.
std::string decimalText(std::int64_t value);

// Puts the flag bits of `byte` into row `row` of `values`, from column `column` on, bit 7 first.
void putFlagBits(automation::ValueArray& values, std::size_t row, std::size_t column, std::uint8_t byte);

}  // namespace zel::reports
