/*
 * Converts between A1-style cell names and zero-based CellRef and RangeRef values. Parsing allows
 * an optional '$' before the column and before the row, letters of either case up to three, and a
 * row of up to seven digits without a leading zero. It rejects any column past kMaxColumns and any
 * row past kMaxRows. Writing gives the column letters through writeColumnName, followed by the
 * one-based row.
 */
#include "reports/automation/cell_ref.h"

#include <algorithm>
#include <charconv>

#include "reports/automation/error.h"

namespace zel::automation {

namespace {

constexpr std::size_t kMaxColumnLetters = 3;
constexpr std::size_t kMaxRowDigits = 7;

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// OR-ing with 0x20 turns an ASCII capital into lower case, so 'A' and 'a' both give 1 and 'Z'
// gives 26.
std::uint32_t letterValue(char c) { return static_cast<std::uint32_t>((c | 0x20) - 'a' + 1); }

// Column letters at the front of `text`, consumed; nothing when there are none or too many.
std::optional<std::uint32_t> takeColumn(std::string_view& text) {
  std::size_t n = 0;
  std::uint32_t column = 0;
  while (n < text.size() && isLetter(text[n])) {
    // The count is checked before the multiply, so at most three letters are combined and column
    // stays far from 32-bit overflow.
    if (++n > kMaxColumnLetters) return std::nullopt;
    // For example, "AB" gives 1*26 + 2 = 28, which is returned as index 27.
    column = column * 26 + letterValue(text[n - 1]);
  }
  // A name made only of digits has no column. The text is consumed only on success.
  if (n == 0 || column > kMaxColumns) return std::nullopt;
  text.remove_prefix(n);
  return column - 1;
}

std::optional<std::uint32_t> takeRow(std::string_view text) {
  if (text.empty() || text.size() > kMaxRowDigits || !std::all_of(text.begin(), text.end(), isDigit) ||
      text.front() == '0')
    return std::nullopt;
  std::uint32_t row = 0;
  // The text was checked to be digits only, so the result of from_chars needs no check.
  std::from_chars(text.data(), text.data() + text.size(), row);
  if (row > kMaxRows) return std::nullopt;
  return row - 1;
}

void skipDollar(std::string_view& text) {
  if (!text.empty() && text.front() == '$') text.remove_prefix(1);
}

}  // namespace

bool RangeRef::contains(CellRef cell) const {
  return cell.row >= first.row && cell.row <= last.row && cell.column >= first.column && cell.column <= last.column;
}

std::optional<CellRef> parseCellName(std::string_view name) {
  skipDollar(name);
  const auto column = takeColumn(name);
  if (!column) return std::nullopt;
  skipDollar(name);
  const auto row = takeRow(name);
  if (!row) return std::nullopt;
  return CellRef{*row, *column};
}

CellRef cellFromName(std::string_view name) {
  if (const auto cell = parseCellName(name)) return *cell;
  throw AutomationError(AutomationError::Kind::BadCellName, std::string(name),
                        "bad cell name \"" + std::string(name) + "\"");
}

RangeRef rangeFromNames(std::string_view first, std::string_view last) {
  const CellRef a = cellFromName(first);
  const CellRef b = cellFromName(last);
  // The corners are put in order, so rangeFromNames("C5", "A1") gives the range A1:C5.
  return {{std::min(a.row, b.row), std::min(a.column, b.column)},
          {std::max(a.row, b.row), std::max(a.column, b.column)}};
}

void appendColumnName(std::string& out, std::uint32_t column) {
  char letters[4];
  out.append(letters, writeColumnName(letters, column));
}

void appendCellName(std::string& out, CellRef cell) {
  appendColumnName(out, cell.column);
  // Twelve characters hold any 32-bit row plus one in decimal.
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, cell.row + 1).ptr;
  out.append(digits, end);
}

std::string cellName(CellRef cell) {
  std::string out;
  appendCellName(out, cell);
  return out;
}

std::string rangeName(const RangeRef& range) {
  std::string out = cellName(range.first);
  // A one-cell range is named by its cell alone: "B2", not "B2:B2".
  if (range.last == range.first) return out;
  out += ':';
  appendCellName(out, range.last);
  return out;
}

}  // namespace zel::automation
