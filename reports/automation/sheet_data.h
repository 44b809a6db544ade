#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/automation/cell_ref.h"
#include "reports/automation/kept_table.h"
#include "reports/automation/part_text.h"
#include "reports/automation/value.h"
#include "reports/automation/xml_writer.h"

namespace zel::automation {

class SharedStrings;

// Where a text lies in the text store of its SheetData.
struct TextSpan {
  std::uint32_t offset;
  std::uint32_t size;
};

// One cell of a worksheet: as the template held it (its XML kept verbatim), or as written.
// Small, so that half a million of them stay small.
struct Cell {
  enum class Kind : std::uint8_t { Template, Empty, Number, Integer, Text, Shared };
  std::uint32_t column = 0;
  std::uint32_t style = 0;
  Kind kind = Kind::Empty;
  union {
    double number = 0;
    std::int64_t integer;
    TextSpan text;         // Text: the text; Template: the <c> element as the template wrote it
    std::uint32_t shared;  // Shared: the index of its text among the workbook's shared strings
  };
};
static_assert(sizeof(Cell) <= 24);

struct Row {
  xml::Attributes attributes;          // of the template's <row>, without r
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

  // A row of the template, its cells in column order, each column once; a row already held stays as it is.
  void addTemplateRow(std::uint32_t row, Row content);
  // A cell of the template, kept as its XML `element`.
  Cell templateCell(std::uint32_t column, std::uint32_t style, std::string_view element);
  void setColumnStyles(std::vector<ColumnStyle> styles) { columnStyles_ = std::move(styles); }
  // The cell formats (by index) whose number format is Text ("@"): a text written into such a cell
  // stays a text, as a spreadsheet program keeps what is typed into a cell formatted as Text.
  void setTextStyles(std::vector<bool> textStyles) { textStyles_ = std::move(textStyles); }
  // The workbook's shared strings, which hold a text written to a range of more than one cell. A sheet
  // without them holds such a text once in its own store and writes it into each cell.
  void setSharedStrings(SharedStrings* strings) { sharedStrings_ = strings; }

  // Writes `value` into every cell of `range`. A text that reads as a number in the locale of
  // `decimalSeparator` becomes that number. A text is held once, whatever the size of the range.
  void write(const RangeRef& range, const Value& value, std::string_view decimalSeparator);
  // Writes the elements of `values` that lie inside `range`, [row][column] from its top left;
  // cells with no element, or an empty one, are emptied.
  void write(const RangeRef& range, const ValueArray& values, std::string_view decimalSeparator);
  // The same for a table handed over whole: a large one is kept as it is and turned into XML only
  // when the rows are written out, so that its cells are never held a second time. Its errors (a
  // number that is not finite, a text too long) come then, as failures of writing its range.
  void write(const RangeRef& range, ValueArray&& values, std::string_view decimalSeparator);
  // The same for a table given by its source: a large one keeps only the source, and makes its rows a
  // window at a time, once, when the rows are written out.
  void write(const RangeRef& range, TableSource&& table, std::string_view decimalSeparator);

  // The rows held as cells; a table kept whole is not among them.
  const std::map<std::uint32_t, Row>& rows() const { return rows_; }
  bool changed() const { return changed_; }
  // The smallest range that holds every cell, a table given by its source taken as the rows and columns
  // that it may fill; nothing when there is no cell.
  std::optional<RangeRef> usedRange() const;

  // <row>...</row> for every row, in order. AutomationError, naming the cell and the range, for a value
  // of a table kept whole that no cell holds.
  void writeRows(PartText& out) const;
  // The <c> element of a cell; nothing for an empty cell without a style.
  void writeCell(std::string& out, std::uint32_t row, const Cell& cell) const;

  // A cell holding `value`: a text that reads as a number becomes a number, unless `style` is a
  // Text format. AutomationError for a number that is not finite or a text longer than a cell holds.
  Cell makeCell(const Value& value, CellRef where, std::uint32_t style, std::string_view decimalSeparator);
  std::string_view text(const Cell& cell) const {
    return std::string_view(texts_).substr(cell.text.offset, cell.text.size);
  }

 private:
  // What a value puts into a cell, a text not yet stored: what makeCell makes, or what is written out
  // at once for a table kept whole.
  struct Content {
    Cell::Kind kind = Cell::Kind::Empty;
    double number = 0;
    std::int64_t integer = 0;
    std::string_view text;
    std::uint32_t shared = 0;
  };
  void keepTable(KeptTable table);

  // The cell that holds `content`, its text stored.
  Cell storedCell(const Content& content, CellRef where, std::uint32_t style);
  Content contentOf(const Value& value, CellRef cell, std::uint32_t style, std::string_view decimalSeparator) const;
  void writeContent(std::string& out, CellRef cell, std::uint32_t style, const Content& content) const;
  bool keepsText(std::uint32_t style) const { return style < textStyles_.size() && textStyles_[style]; }
  // Writes the cells of `range`: make(value, where, style) makes each from valueAt(row, column) of the range.
  template <typename ValueAt, typename Make>
  void writeRange(const RangeRef& range, ValueAt valueAt, Make make);
  // Calls old(cell) for the cells of `row` (none when null) that stay and fresh(where, style, value) for
  // those of `range` in it, in column order.
  template <typename ValueAt, typename Old, typename Fresh>
  void mergeRow(const Row* row, std::uint32_t r, const RangeRef& range, ValueAt valueAt, Old old, Fresh fresh) const;
  // Turns the tables that share a row with `range` into cells, before `range` is written.
  void settleTables(const RangeRef& range);
  const KeptTable* tableAt(std::uint32_t row) const;
  void writeTableRow(std::string& out, std::uint32_t r, const Row* row, const KeptTable& table) const;
  void writeRow(std::string& out, std::uint32_t r, const Row& row) const;
  std::uint32_t newCellStyle(const Row& row, std::uint32_t column) const;

  std::map<std::uint32_t, Row> rows_;
  std::map<std::uint32_t, KeptTable> tables_;  // by first row; no two share a row
  TextSpan storeText(std::string_view text);

  std::vector<ColumnStyle> columnStyles_;
  std::vector<bool> textStyles_;
  SharedStrings* sharedStrings_ = nullptr;
  std::string texts_;              // the texts of all cells, one after the other; replaced ones stay unused
  mutable std::string typedText_;  // the text of a typed number in a cell formatted as Text (contentOf)
  bool changed_ = false;
};

}  // namespace zel::automation
