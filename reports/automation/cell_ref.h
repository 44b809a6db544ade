#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zel::automation {

inline constexpr std::uint32_t kMaxRows = 1048576;
inline constexpr std::uint32_t kMaxColumns = 16384;  // A to XFD

// A cell of a worksheet; row and column count from 0 (A1 is {0, 0}).
struct CellRef {
  std::uint32_t row = 0;
  std::uint32_t column = 0;
  friend bool operator==(const CellRef&, const CellRef&) = default;
};

// A rectangle of cells, first at the top left, last at the bottom right.
struct RangeRef {
  CellRef first;
  CellRef last;
  std::uint32_t rows() const { return last.row - first.row + 1; }
  std::uint32_t columns() const { return last.column - first.column + 1; }
  bool contains(CellRef cell) const;
};

// Reads a cell name in A1 notation ("A7", "AJ1117", "XFD1048576"; letters of either case, with
// or without "$" marks); nothing for a name that is not a cell of a worksheet.
std::optional<CellRef> parseCellName(std::string_view name);

// The cell, or AutomationError naming the text that is no cell name.
CellRef cellFromName(std::string_view name);

// The range between two cells in A1 notation, in whichever corners they stand.
RangeRef rangeFromNames(std::string_view first, std::string_view last);

// Writes the letters of `column` (0 is "A", 16383 "XFD"; four letters at most) at `out` and returns the end.
inline char* writeColumnName(char* out, std::uint32_t column) {
  char letters[4];
  std::size_t n = 0;
  for (std::uint32_t c = column + 1; c > 0 && n < sizeof letters; c = (c - 1) / 26)
    letters[n++] = static_cast<char>('A' + (c - 1) % 26);
  while (n > 0) *out++ = letters[--n];
  return out;
}

void appendColumnName(std::string& out, std::uint32_t column);
void appendCellName(std::string& out, CellRef cell);
std::string cellName(CellRef cell);
std::string rangeName(const RangeRef& range);  // "A1" for one cell, else "A1:B2"

}  // namespace zel::automation
