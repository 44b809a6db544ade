/*
 * Holds a worksheet's rows as compact Cells, with their texts in one append-only store addressed
 * by TextSpan, plus large tables kept whole in tables_ by first row. Every write first settles any
 * kept table that shares a row with its range, turning it into cells. writeRange then rebuilds
 * each row through mergeRow, which keeps cells outside the range and gives cells inside it the
 * template's style. writeRows walks plain rows and kept tables together in row order. It makes
 * table cells through contentOf only at output time, handing the text over in batches through
 * PartText.elementDone.
 */
#include "reports/automation/sheet_data.h"

#include <algorithm>
#include <cmath>

#include "reports/automation/error.h"
#include "reports/automation/number_text.h"
#include "reports/automation/shared_strings.h"

namespace zel::automation {

namespace {

// The value that stands in for each cell of a table given by its source in usedRange, where the
// values are not yet made.
const Value kEmpty;

// writeContent writes nothing for such a cell, so it neither keeps a row in the output nor widens
// the used range.
bool emitsNothing(const Cell& cell) { return cell.kind == Cell::Kind::Empty && cell.style == 0; }

std::string where(CellRef cell) { return "cell " + cellName(cell) + ": "; }

}  // namespace

TextSpan SheetData::storeText(std::string_view text) {
  // Offsets and sizes are 32-bit. texts_ only grows, because a replaced cell's text is never
  // reclaimed, so this limit counts every text ever stored.
  if (texts_.size() + text.size() > UINT32_MAX) throw AutomationError("worksheet too large: more than 4 GB of text");
  const TextSpan span{static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(text.size())};
  texts_ += text;
  return span;
}

Cell SheetData::templateCell(std::uint32_t column, std::uint32_t style, std::string_view element) {
  Cell cell;
  cell.column = column;
  cell.style = style;
  cell.kind = Cell::Kind::Template;
  cell.text = storeText(element);
  return cell;
}

SheetData::Content SheetData::contentOf(const Value& value, CellRef cell, std::uint32_t style,
                                        std::string_view decimalSeparator) const {
  Content result;
  // A style index past the end of textStyles_ counts as not Text.
  const bool keepsText = this->keepsText(style);
  if (const TypedNumber* typed = value.typedNumber()) {
    // Its text is made only for a cell that keeps texts; the Content is used before the next one is made.
    if (keepsText) typedText_ = typedText(*typed);
    result.kind = keepsText ? Cell::Kind::Text : Cell::Kind::Number;
    result.number = typed->value;
    result.text = keepsText ? std::string_view(typedText_) : std::string_view();
  } else if (const std::string* text = value.text()) {
    // In a Text-format cell no number is parsed. Otherwise a text that numberFromText accepts with
    // this separator becomes a Number cell.
    if (const auto number = keepsText ? std::nullopt : numberFromText(*text, decimalSeparator)) {
      result.kind = Cell::Kind::Number;
      result.number = *number;
    } else {
      // The byte size is checked first, so cellTextLength is only computed for texts longer in
      // bytes than the limit.
      if (text->size() > kCellTextLimit && cellTextLength(*text) > kCellTextLimit)
        throw AutomationError(AutomationError::Kind::TextTooLong, cellName(cell),
                              where(cell) + "text longer than 32767 characters");
      result.kind = Cell::Kind::Text;
      result.text = *text;
    }
  } else if (const std::int64_t* integer = value.integer()) {
    result.kind = Cell::Kind::Integer;
    result.integer = *integer;
  } else if (const double* number = value.number()) {
    if (!std::isfinite(*number))
      throw AutomationError(AutomationError::Kind::NotFinite, cellName(cell), where(cell) + "the number is not finite");
    result.kind = Cell::Kind::Number;
    result.number = *number;
  }
  // A value that matches none of the branches above leaves kind Empty, which empties the cell.
  return result;
}

Cell SheetData::makeCell(const Value& value, CellRef cell, std::uint32_t style, std::string_view decimalSeparator) {
  return storedCell(contentOf(value, cell, style, decimalSeparator), cell, style);
}

// Only the union member that matches the kind is set. A text is copied into texts_, so the span is
// valid only within this SheetData.
Cell SheetData::storedCell(const Content& content, CellRef cell, std::uint32_t style) {
  Cell result;
  result.column = cell.column;
  result.style = style;
  result.kind = content.kind;
  if (content.kind == Cell::Kind::Number) result.number = content.number;
  if (content.kind == Cell::Kind::Integer) result.integer = content.integer;
  if (content.kind == Cell::Kind::Text) result.text = storeText(content.text);
  if (content.kind == Cell::Kind::Shared) result.shared = content.shared;
  return result;
}

void SheetData::writeContent(std::string& out, CellRef cell, std::uint32_t style, const Content& content) const {
  switch (content.kind) {
    // Template cells are written verbatim by writeCell and never reach this switch with content.
    case Cell::Kind::Template: break;
    case Cell::Kind::Empty:
      // An empty cell that has a style still gets an element, so its format is not lost.
      if (style != 0) xml::writeEmptyCell(out, cell, style);
      break;
    case Cell::Kind::Number: xml::writeNumberCell(out, cell, style, content.number); break;
    case Cell::Kind::Integer: xml::writeIntegerCell(out, cell, style, content.integer); break;
    case Cell::Kind::Text: xml::writeTextCell(out, cell, style, content.text); break;
    case Cell::Kind::Shared: xml::writeSharedTextCell(out, cell, style, content.shared); break;
  }
}

void SheetData::writeCell(std::string& out, std::uint32_t row, const Cell& cell) const {
  if (cell.kind == Cell::Kind::Template) {
    out += text(cell);
    return;
  }
  // Rebuilds a Content from the stored cell, so stored cells and kept-table values go through the
  // same writeContent.
  Content content{cell.kind, 0, 0, {}};
  if (cell.kind == Cell::Kind::Number) content.number = cell.number;
  if (cell.kind == Cell::Kind::Integer) content.integer = cell.integer;
  if (cell.kind == Cell::Kind::Text) content.text = text(cell);
  if (cell.kind == Cell::Kind::Shared) content.shared = cell.shared;
  writeContent(out, {row, cell.column}, cell.style, content);
}

void SheetData::addTemplateRow(std::uint32_t row, Row content) { rows_.emplace(row, std::move(content)); }

std::uint32_t SheetData::newCellStyle(const Row& row, std::uint32_t column) const {
  // The row's own style wins. Otherwise the first column style whose span holds the column is
  // used, and 0 when none does.
  if (row.style) return *row.style;
  for (const ColumnStyle& c : columnStyles_)
    if (column >= c.first && column <= c.last) return c.style;
  return 0;
}

template <typename ValueAt, typename Old, typename Fresh>
void SheetData::mergeRow(const Row* row, std::uint32_t r, const RangeRef& range, ValueAt valueAt, Old old,
                         Fresh fresh) const {
  // A missing row is treated as an empty one, so every cell of the range is fresh.
  static const Row kNoRow;
  const Row& held = row ? *row : kNoRow;
  auto cell = held.cells.begin();
  const auto end = held.cells.end();
  // Cells left of the range stay as they are.
  for (; cell != end && cell->column < range.first.column; ++cell) old(*cell);
  for (std::uint32_t c = range.first.column; c <= range.last.column; ++c) {
    while (cell != end && cell->column < c) ++cell;  // a column that the template listed twice
    const bool taken = cell != end && cell->column == c;
    // A cell the template had keeps its style. The value is looked up relative to the range's top
    // left: for range B2:D3, cell C3 reads valueAt(1, 1).
    fresh(CellRef{r, c}, taken ? cell->style : newCellStyle(held, c),
          valueAt(r - range.first.row, c - range.first.column));
    if (taken) ++cell;
  }
  // Leftover cells inside the range, such as duplicates, are dropped. Only those right of the
  // range are kept.
  for (; cell != end; ++cell)
    if (cell->column > range.last.column) old(*cell);
}

template <typename ValueAt, typename Make>
void SheetData::writeRange(const RangeRef& range, ValueAt valueAt, Make make) {
  changed_ = true;
  std::vector<Cell> cells;
  for (std::uint32_t r = range.first.row; r <= range.last.row; ++r) {
    // operator[] creates a row the template did not have.
    Row& row = rows_[r];
    if (!row.changed) {  // the template's column span of the row may no longer hold
      std::erase_if(row.attributes, [](const auto& a) { return a.first == "spans"; });
      row.changed = true;
    }
    cells.clear();
    // The cells are built in a separate vector because mergeRow is still reading row.cells while
    // they are made.
    mergeRow(
        &row, r, range, valueAt, [&](const Cell& cell) { cells.push_back(cell); },
        [&](CellRef cell, std::uint32_t style, const Value& value) { cells.push_back(make(value, cell, style)); });
    row.cells.assign(cells.begin(), cells.end());
  }
}

const KeptTable* SheetData::tableAt(std::uint32_t row) const {
  // upper_bound followed by prev finds the last table starting at or before `row`. For example,
  // with a table spanning rows 10 to 20, row 15 finds it and row 25 gets null.
  auto next = tables_.upper_bound(row);
  if (next == tables_.begin()) return nullptr;
  const KeptTable& table = std::prev(next)->second;
  return row <= table.range().last.row ? &table : nullptr;
}

void SheetData::settleTables(const RangeRef& range) {
  const KeptTable* holdingFirstRow = tableAt(range.first.row);
  // Tables are found by their rows only: a table sharing a row with the range is settled even when
  // its columns lie apart.
  auto t = tables_.lower_bound(holdingFirstRow ? holdingFirstRow->range().first.row : range.first.row);
  while (t != tables_.end() && t->first <= range.last.row) {
    // The table is moved out before its entry is erased, so its values stay alive while writeRange
    // turns them into cells.
    const KeptTable table = std::move(t->second);
    t = tables_.erase(t);
    writeRange(
        table.range(), [&](std::uint32_t r, std::uint32_t c) -> const Value& { return table.at(r, c); },
        [&](const Value& value, CellRef cell, std::uint32_t style) {
          return makeCell(value, cell, style, table.decimalSeparator());
        });
  }
}

void SheetData::write(const RangeRef& range, const Value& value, std::string_view decimalSeparator) {
  settleTables(range);
  // What the value puts into a cell depends only on whether the cell's format keeps texts: it is made
  // once for each, and a text is stored once, for all the cells of the range.
  const bool shared = sharedStrings_ != nullptr && (range.rows() > 1 || range.columns() > 1);
  // Slot 0 is for styles that are not Text and slot 1 for Text styles. Each slot is filled once
  // per call, so a text is stored or added to the shared strings at most twice.
  std::optional<Cell> made[2];
  writeRange(
      range, [&](std::uint32_t, std::uint32_t) -> const Value& { return value; },
      [&](const Value&, CellRef cell, std::uint32_t style) {
        std::optional<Cell>& once = made[keepsText(style) ? 1 : 0];
        if (!once) {
          Content content = contentOf(value, cell, style, decimalSeparator);
          if (content.kind == Cell::Kind::Text && shared) {
            content.kind = Cell::Kind::Shared;
            content.shared = sharedStrings_->add(content.text);
          }
          once = storedCell(content, cell, style);
        }
        // A copy of the cached cell with this cell's column and style. A Text copy reuses the same
        // span, so every cell of the range points at one stored text.
        Cell result = *once;
        result.column = cell.column;
        result.style = style;
        return result;
      });
}

void SheetData::write(const RangeRef& range, const ValueArray& values, std::string_view decimalSeparator) {
  settleTables(range);
  writeRange(
      range, [&](std::uint32_t r, std::uint32_t c) -> const Value& { return valueOrEmpty(values, r, c); },
      [&](const Value& value, CellRef cell, std::uint32_t style) {
        return makeCell(value, cell, style, decimalSeparator);
      });
}

namespace {
constexpr std::uint64_t kTableCells = 4096;  // below this, cells are as cheap as the table
}  // namespace

void SheetData::write(const RangeRef& range, ValueArray&& values, std::string_view decimalSeparator) {
  // The product is taken in 64 bits so it cannot overflow. A 60×60 range (3600 cells) is written
  // as cells at once, while a 64×64 one (4096 cells) is kept whole.
  if (std::uint64_t{range.rows()} * range.columns() < kTableCells) {
    // The cast selects the overload that reads the values without taking them over.
    write(range, static_cast<const ValueArray&>(values), decimalSeparator);
    return;
  }
  keepTable(KeptTable(range, std::move(values), decimalSeparator));
}

void SheetData::write(const RangeRef& range, TableSource&& table, std::string_view decimalSeparator) {
  if (std::uint64_t{range.rows()} * range.columns() < kTableCells) {
    write(range, table.whole(), decimalSeparator);
    return;
  }
  keepTable(KeptTable(range, std::move(table), decimalSeparator));
}

void SheetData::keepTable(KeptTable table) {
  // Settling first frees every row of the new table's range, which keeps the rule that no two kept
  // tables share a row.
  settleTables(table.range());
  const std::uint32_t first = table.range().first.row;
  tables_.emplace(first, std::move(table));
  changed_ = true;
}

std::optional<RangeRef> SheetData::usedRange() const {
  std::optional<RangeRef> used;
  const auto include = [&](CellRef at) {
    if (!used) used = RangeRef{at, at};
    used->first = {std::min(used->first.row, at.row), std::min(used->first.column, at.column)};
    used->last = {std::max(used->last.row, at.row), std::max(used->last.column, at.column)};
  };
  for (const auto& [r, row] : rows_) {
    const KeptTable* table = tableAt(r);
    for (const Cell& cell : row.cells) {
      // These cells are overwritten by the table when it is written out, so the table's loop below
      // accounts for them instead.
      const bool replaced =
          table && cell.column >= table->range().first.column && cell.column <= table->range().last.column;
      if (!replaced && !emitsNothing(cell)) include({r, cell.column});
    }
  }
  for (const auto& entry : tables_) {
    // Named, not bound: the clang of the fuzz build does not let a lambda capture a structured binding.
    const KeptTable& table = entry.second;
    // A table given by its source is made only when its rows are written out: the rows and columns that its
    // source may fill stand for its values here.
    if (const std::optional<RangeRef> reach = table.sourceReach()) {
      include(reach->first);
      include(reach->last);
    }
    for (std::uint32_t r = entry.first; r <= table.range().last.row; ++r) {
      const auto row = rows_.find(r);
      mergeRow(
          row == rows_.end() ? nullptr : &row->second, r, table.range(),
          [&](std::uint32_t tr, std::uint32_t tc) -> const Value& {
            // A table given by its source has no values yet, so only a styled cell or the source's
            // reach widens the range.
            return table.fromSource() ? kEmpty : table.at(tr, tc);
          },
          [](const Cell&) {},
          [&](CellRef at, std::uint32_t style, const Value& value) {
            if (!value.isEmpty() || style != 0) include(at);
          });
    }
  }
  return used;
}

void SheetData::writeRow(std::string& out, std::uint32_t r, const Row& row) const {
  // A row with no attributes and no output cells is left out entirely.
  if (row.attributes.empty() && std::all_of(row.cells.begin(), row.cells.end(), emitsNothing)) return;
  xml::writeRowStart(out, r, row.attributes);
  for (const Cell& cell : row.cells) writeCell(out, r, cell);
  xml::writeRowEnd(out);
}

void SheetData::writeTableRow(std::string& out, std::uint32_t r, const Row* row, const KeptTable& table) const {
  xml::Attributes attributes;
  if (row) {  // the template's column span of the row may no longer hold
    attributes = row->attributes;
    std::erase_if(attributes, [](const auto& a) { return a.first == "spans"; });
  }
  // The start is remembered so that a row that ends up with nothing in it can be cut back off.
  const std::size_t start = out.size();
  xml::writeRowStart(out, r, attributes);
  bool any = !attributes.empty();
  mergeRow(
      row, r, table.range(), [&](std::uint32_t tr, std::uint32_t tc) -> const Value& { return table.at(tr, tc); },
      [&](const Cell& cell) {
        if (emitsNothing(cell)) return;
        writeCell(out, r, cell);
        any = true;
      },
      [&](CellRef cell, std::uint32_t style, const Value& value) {
        // The same test as emitsNothing, applied to a fresh value and its style.
        if (value.isEmpty() && style == 0) return;
        // contentOf's errors, such as a number that is not finite or a text that is too long,
        // surface here, because kept-table values are never stored as cells.
        writeContent(out, cell, style, contentOf(value, cell, style, table.decimalSeparator()));
        any = true;
      });
  if (any)
    xml::writeRowEnd(out);
  else
    out.resize(start);
}

void SheetData::writeRows(PartText& part) const {
  std::string& out = part.text();
  // One iterator is shared by rowsUpTo and the table loop, so each row of rows_ is written once
  // and all rows come out in order.
  auto row = rows_.begin();
  const auto rowsUpTo = [&](std::uint32_t last) {
    for (; row != rows_.end() && row->first <= last; ++row) {
      writeRow(out, row->first, row->second);
      part.elementDone();
    }
  };
  for (const auto& [first, table] : tables_) {
    // The guard keeps first - 1 from wrapping around for a table that starts at row 0.
    if (first > 0) rowsUpTo(first - 1);
    // A table's values are looked at here, as its rows are made: a value that no cell holds is the failure of
    // writing its range.
    try {
      for (std::uint32_t r = first; r <= table.range().last.row; ++r) {
        // A held row inside the table's range is merged into the table's row and consumed here.
        const bool held = row != rows_.end() && row->first == r;
        writeTableRow(out, r, held ? &row->second : nullptr, table);
        if (held) ++row;
        part.elementDone();
      }
    } catch (const AutomationError& error) {
      throw error.inRange(rangeName(table.range()));
    }
  }
  // Writes the rows after the last table.
  rowsUpTo(kMaxRows);
}

}  // namespace zel::automation
