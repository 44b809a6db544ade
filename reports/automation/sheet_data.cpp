#include "reports/automation/sheet_data.h"

#include <algorithm>
#include <cmath>

#include "reports/automation/error.h"
#include "reports/automation/number_text.h"

namespace zel::automation {

namespace {

constexpr std::size_t kMaxCellTextUnits = 32767;  // UTF-16 units in one cell

// UTF-16 units of a UTF-8 text: one per character, two for those beyond the basic plane.
std::size_t utf16Units(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u & 0xC0) != 0x80) ++units;
    if (u >= 0xF0) ++units;
  }
  return units;
}

const Value kEmpty;

bool emitsNothing(const Cell& cell) { return cell.kind == Cell::Kind::Empty && cell.style == 0; }

std::string where(CellRef cell) { return "cell " + cellName(cell) + ": "; }

}  // namespace

TextSpan SheetData::storeText(std::string_view text) {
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

Cell SheetData::makeCell(const Value& value, CellRef cell, std::uint32_t style, std::string_view decimalSeparator) {
  Cell result;
  result.column = cell.column;
  result.style = style;
  if (const std::string* text = value.text()) {
    const bool keepsText = style < textStyles_.size() && textStyles_[style];
    if (const auto number = keepsText ? std::nullopt : numberFromText(*text, decimalSeparator)) {
      result.kind = Cell::Kind::Number;
      result.number = *number;
    } else {
      if (text->size() > kMaxCellTextUnits && utf16Units(*text) > kMaxCellTextUnits)
        throw AutomationError(AutomationError::Kind::TextTooLong, cellName(cell),
                              where(cell) + "text longer than 32767 characters");
      result.kind = Cell::Kind::Text;
      result.text = storeText(*text);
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
  return result;
}

void SheetData::writeCell(std::string& out, std::uint32_t row, const Cell& cell) const {
  const CellRef ref{row, cell.column};
  switch (cell.kind) {
    case Cell::Kind::Template: out += text(cell); break;
    case Cell::Kind::Empty:
      if (!emitsNothing(cell)) xml::writeEmptyCell(out, ref, cell.style);
      break;
    case Cell::Kind::Number: xml::writeNumberCell(out, ref, cell.style, cell.number); break;
    case Cell::Kind::Integer: xml::writeIntegerCell(out, ref, cell.style, cell.integer); break;
    case Cell::Kind::Text: xml::writeTextCell(out, ref, cell.style, text(cell)); break;
  }
}

void SheetData::addTemplateRow(std::uint32_t row, Row content) {
  Row& target = rows_[row];
  if (target.cells.empty() && target.attributes.empty()) {
    target = std::move(content);
    return;
  }
  // A row that the template lists twice: its cells join the first listing's.
  for (Cell& cell : content.cells) target.cells.push_back(std::move(cell));
  std::stable_sort(target.cells.begin(), target.cells.end(),
                   [](const Cell& a, const Cell& b) { return a.column < b.column; });
}

std::uint32_t SheetData::newCellStyle(const Row& row, std::uint32_t column) const {
  if (row.style) return *row.style;
  for (const ColumnStyle& c : columnStyles_)
    if (column >= c.first && column <= c.last) return c.style;
  return 0;
}

template <typename ValueAt>
void SheetData::writeRange(const RangeRef& range, std::string_view decimalSeparator, ValueAt valueAt) {
  changed_ = true;
  std::vector<Cell> written(range.columns());
  for (std::uint32_t r = range.first.row; r <= range.last.row; ++r) {
    Row& row = rows_[r];
    if (!row.changed) {  // the template's column span of the row may no longer hold
      std::erase_if(row.attributes, [](const auto& a) { return a.first == "spans"; });
      row.changed = true;
    }
    auto& cells = row.cells;
    const auto lo = std::lower_bound(cells.begin(), cells.end(), range.first.column,
                                     [](const Cell& c, std::uint32_t column) { return c.column < column; });
    auto old = lo;
    for (std::uint32_t c = range.first.column; c <= range.last.column; ++c) {
      while (old != cells.end() && old->column < c) ++old;
      const bool held = old != cells.end() && old->column == c;
      const std::uint32_t style = held ? old->style : newCellStyle(row, c);
      const CellRef cell{r, c};
      const Value* value = valueAt(r - range.first.row, c - range.first.column);
      written[c - range.first.column] = makeCell(value ? *value : kEmpty, cell, style, decimalSeparator);
    }
    while (old != cells.end() && old->column <= range.last.column) ++old;
    const auto at = cells.erase(lo, old);
    cells.insert(at, written.begin(), written.end());
  }
}

void SheetData::write(const RangeRef& range, const Value& value, std::string_view decimalSeparator) {
  writeRange(range, decimalSeparator, [&](std::uint32_t, std::uint32_t) { return &value; });
}

void SheetData::write(const RangeRef& range, const ValueArray& values, std::string_view decimalSeparator) {
  writeRange(range, decimalSeparator, [&](std::uint32_t r, std::uint32_t c) -> const Value* {
    return r < values.rows() && c < values.columns() ? &values.at(r, c) : nullptr;
  });
}

std::optional<RangeRef> SheetData::usedRange() const {
  std::optional<RangeRef> used;
  for (const auto& [r, row] : rows_) {
    for (const Cell& cell : row.cells) {
      if (emitsNothing(cell)) continue;
      const CellRef at{r, cell.column};
      if (!used) {
        used = RangeRef{at, at};
        continue;
      }
      used->first = {std::min(used->first.row, r), std::min(used->first.column, cell.column)};
      used->last = {std::max(used->last.row, r), std::max(used->last.column, cell.column)};
    }
  }
  return used;
}

void SheetData::writeRows(XmlPieces& pieces) const {
  std::string& out = pieces.text();
  for (const auto& [r, row] : rows_) {
    if (row.attributes.empty() && std::all_of(row.cells.begin(), row.cells.end(), emitsNothing)) continue;
    xml::writeRowStart(out, r, row.attributes);
    for (const Cell& cell : row.cells) writeCell(out, r, cell);
    xml::writeRowEnd(out);
    pieces.pieceDone();
  }
}

}  // namespace zel::automation
