/*
 * Fills ValueArrays shaped like the report's tables with repeatable pseudo-random content. Each
 * table seeds its own Bytes generator, so its values depend only on that seed and on the order of
 * draws within each row. Scaled numbers become texts with the caller's decimal separator, dates
 * and times become two-digit texts, flag bits become integers and bytes become decimal texts. Rows
 * at or past `records`, or past the table's row constant, stay unset.
 */
#include "report_tables.h"

#include <cstdint>
#include <cstdio>

namespace zel::automation::test {

namespace {

// A small deterministic generator, so that every run writes the same tables.
struct Bytes {
  std::uint32_t state;
  std::uint8_t next() {
    state = state * 1664525u + 1013904223u;
    // Only the top 8 bits of the state are returned.
    return static_cast<std::uint8_t>(state >> 24);
  }
  std::int16_t next16() { return static_cast<std::int16_t>(next() | (next() << 8)); }
};

std::string twoDigits(int value) {
  char text[4];
  // value % 100 keeps two digits, zero-padded: 5 gives "05" and 123 gives "23". Four chars hold
  // them with the terminator.
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// A 16-bit value scaled by 10^-decimals, as the general floating-point rendering shows it.
std::string scaled(std::int16_t value, int decimals, const std::string& separator) {
  char text[32];
  // A result with no fraction, such as 100 * 0.01 = 1, prints as "1" without a point, so the
  // replace below finds nothing to swap.
  std::snprintf(text, sizeof text, "%.15g", value * (decimals == 1 ? 0.1 : 0.01));
  std::string result = text;
  if (const auto point = result.find('.'); point != std::string::npos) result.replace(point, 1, separator);
  return result;
}

}  // namespace

ValueArray overloadTable(std::size_t records, const std::string& separator) {
  // The array is one row and one column larger than the constants, and the loop never fills that
  // spare row or column.
  ValueArray table(kOverloadRows + 1, kOverloadColumns + 1);
  Bytes bytes{2};
  for (std::size_t r = 0; r < records && r < kOverloadRows; ++r) {
    // Gives a dd.mm.23 text. For example, r = 29 gives day 1 + 29 % 28 = 2 and month 1 + 29 % 12 =
    // 6, which makes "02.06.23".
    table.at(r, 0) = twoDigits(1 + r % 28) + "." + twoDigits(1 + r % 12) + "." + twoDigits(23);
    table.at(r, 1) = scaled(bytes.next16(), 2, separator);
    table.at(r, 2) = scaled(bytes.next16(), 2, separator);
    table.at(r, 3) = std::to_string(bytes.next());
  }
  return table;
}

ValueArray coordinateTable(std::size_t count, std::size_t maximum, const std::string& separator) {
  ValueArray table(maximum, 2);
  Bytes bytes{3};
  // Rows from `count` up to `maximum` stay unset.
  for (std::size_t r = 0; r < count && r < maximum; ++r)
    for (std::size_t c = 0; c < 2; ++c) table.at(r, c) = scaled(bytes.next16(), 2, separator);
  return table;
}

ValueArray operativeTable(std::size_t records, const std::string& separator) {
  ValueArray table(kOperativeRows + 1, kOperativeColumns + 1);
  Bytes bytes{4};
  for (std::size_t r = 0; r < records && r < kOperativeRows; ++r) {
    table.at(r, 0) = static_cast<std::int64_t>(r);
    // Seconds as hh:mm:ss. For example, r = 3725 gives "01:02:05".
    table.at(r, 1) = twoDigits(r / 3600 % 24) + ":" + twoDigits(r / 60 % 60) + ":" + twoDigits(r % 60);
    // Columns 3, 6 and 9 take one decimal and the others take two.
    for (std::size_t c = 2; c < 10; ++c) table.at(r, c) = scaled(bytes.next16(), c % 3 == 0 ? 1 : 2, separator);
    for (std::size_t word = 0; word < 4; ++word) {
      const std::uint8_t high = bytes.next();
      const std::uint8_t low = bytes.next();
      for (std::size_t bit = 0; bit < 16; ++bit) {
        // The high byte goes first, most significant bit first. Word w fills columns 10 + 16w
        // through 25 + 16w, so the four words fill columns 10 to 73.
        const int set = bit < 8 ? (high >> (7 - bit)) & 1 : (low >> (15 - bit)) & 1;
        table.at(r, 10 + word * 16 + bit) = set;
      }
    }
    // The last two columns, 74 and 75, come after the flag bits.
    table.at(r, 74) = std::to_string(bytes.next());
    table.at(r, 75) = std::to_string(bytes.next());
  }
  return table;
}

}  // namespace zel::automation::test
