#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/automation/cell_ref.h"
#include "reports/automation/value.h"
#include "reports/automation/xml_writer.h"

namespace zel::automation {

// One cell of a worksheet: as the template held it (its XML kept verbatim), or as written.
struct Cell {
  enum class Kind : std::uint8_t { Template, Empty, Number, Integer, Text };
  std::uint32_t column = 0;
  std::uint32_t style = 0;
  Kind kind = Kind::Empty;
  union {
    double number = 0;
    std::int64_t integer;
  };
  std::string text;  // Text: the text; Template: the <c> element as the template wrote it
};

struct Row {
  xml::Attributes attributes;  // of the template's <row>, without r
  std::optional<std::uint32_t> style;  // the row's own format, which its new cells take
  std::vector<Cell> cells;             // by column
  bool changed = false;
};

// The rows of a worksheet's <sheetData>: the template's rows as they stand, and the ranges
// written into it, each cell keeping the style that the template gave it.
class SheetData {
 public:
  // `columnStyle` gives the format of a column's new cells where the row has none.
  struct ColumnStyle {
    std::uint32_t first;
    std::uint32_t last;
    std::uint32_t style;
  };

  void addTemplateRow(std::uint32_t row, Row content);
  void setColumnStyles(std::vector<ColumnStyle> styles) { columnStyles_ = std::move(styles); }

  // Writes `value` into every cell of `range`. A text that reads as a number in the locale of
  // `decimalSeparator` becomes that number.
  void write(const RangeRef& range, const Value& value, std::string_view decimalSeparator);
  // Writes the elements of `values` that lie inside `range`, [row][column] from its top left;
  // cells with no element, or an empty one, are emptied.
  void write(const RangeRef& range, const ValueArray& values, std::string_view decimalSeparator);

  const std::map<std::uint32_t, Row>& rows() const { return rows_; }
  bool changed() const { return changed_; }
  // The smallest range that holds every cell, nothing when there is no cell.
  std::optional<RangeRef> usedRange() const;

  // <row>...</row> for every row, in order.
  void writeRows(std::string& out) const;

 private:
  template <typename ValueAt>
  void writeRange(const RangeRef& range, std::string_view decimalSeparator, ValueAt valueAt);
  std::uint32_t newCellStyle(const Row& row, std::uint32_t column) const;

  std::map<std::uint32_t, Row> rows_;
  std::vector<ColumnStyle> columnStyles_;
  bool changed_ = false;
};

// A cell holding `value`: a text that reads as a number becomes a number. AutomationError for a
// number that is not finite or a text longer than a cell holds.
Cell cellFromValue(const Value& value, CellRef where, std::uint32_t style, std::string_view decimalSeparator);

// The <c> element of a written cell; nothing for an empty cell without a style.
void writeCell(std::string& out, std::uint32_t row, const Cell& cell);

}  // namespace zel::automation
