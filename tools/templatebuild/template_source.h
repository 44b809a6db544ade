#pragma once

// The readable source of a report template and the .xltx package made from it.
//
// A source is UTF-8 text, one instruction a line, its fields separated by single TABs and read by
// position: two TABs in a row stand around an empty field. Empty lines and lines that begin with "#" are
// ignored. Instructions, in any order except that a sheet's contents follow its "sheet":
//
//   style   NAME  FORMAT  [FLAG ...]   a cell format: FORMAT is a number format code ("General", "0.00",
//                                      "@" for text, "0"); FLAGs, each in a field of its own: bold,
//                                      center, right, border, wrap, grey (a grey background)
//   sheet   NAME                       starts the next worksheet (sheet 1, 2, ... in source order)
//   column  A[:C]  WIDTH  [STYLE]      width in characters of columns A to C, and the style that their
//                                      empty cells (and the values a report writes into them) take
//   row     N  HEIGHT                  height of row N in points
//   cell    A1  TEXT  [STYLE]          a text in a cell, which may be empty (a styled empty cell); a TEXT
//                                      that is a plain number ("12", "-0.5") is stored as a number
//   merge   A1:C2                      merges a range
//   freeze  A7                         freezes the rows above and the columns left of the cell
//   break   COLUMN                     a printed page that is read across starts at COLUMN ("Z"), so that a
//                                      group of columns stays on one page
//   print   portrait|landscape  [ROWS  [COLUMNS]]
//                                      A4 with page numbers in the footer, fitted to one page wide when
//                                      its text still prints at 7 pt or more, else at full size in pages
//                                      read across, then down; ROWS ("5:6") are repeated at the top of
//                                      every page, COLUMNS ("A:A") at the left
//
// Only a cell's TEXT may be empty; every other field that stands on a line must hold something.
//
// Example:
//   style   head   General  bold  center  border  wrap  grey
//   sheet   Оперативная информация
//   column  A:A    6      int
//   cell    A6     №      head
//   cell    B6            head
//   print   landscape     5:6   A:A

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "reports/automation/cell_ref.h"

namespace zel::tools {

// Names the source, the line and the column (both from 1; the column counts characters) where
// reading stopped.
class TemplateSourceError : public std::runtime_error {
 public:
  TemplateSourceError(std::string_view source, int line, int column, const std::string& what);
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  int line_;
  int column_;
};

struct TemplateStyle {
  std::string name;
  std::string format;
  bool bold = false, center = false, right = false, border = false, wrap = false, grey = false;
};

struct TemplateColumn {
  std::uint32_t first, last;  // 0-based
  double width;
  std::uint32_t style;  // index into the cell formats, 0 = default
};

struct TemplateCell {
  automation::CellRef where;
  std::string text;
  std::uint32_t style;
};

struct TemplateSheet {
  std::string name;
  std::vector<TemplateColumn> columns;
  std::vector<std::pair<std::uint32_t, double>> rowHeights;  // 1-based row, points
  std::vector<TemplateCell> cells;
  std::vector<std::string> merges;
  std::string freezeAt;
  bool landscape = false;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> printRows;     // 1-based, first and last
  std::optional<std::pair<std::uint32_t, std::uint32_t>> printColumns;  // 0-based, first and last
  std::vector<std::uint32_t> columnBreaks;                              // 0-based, a page starts there
};

struct TemplateSource {
  std::vector<TemplateStyle> styles;  // the cell formats after the default one (index 1 on)
  std::vector<TemplateSheet> sheets;
};

// TemplateSourceError naming `sourceName`, the line and the column for anything it cannot read.
TemplateSource parseTemplateSource(std::string_view text, std::string_view sourceName = "template source");

// The bytes of an .xltx package.
std::string buildTemplate(const TemplateSource& source);

}  // namespace zel::tools
