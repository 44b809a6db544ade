/*
 * Parses a worksheet part, moves the rows of its <sheetData> into a SheetData, and writes the
 * worksheet back with those rows streamed in. The constructor parses within the package's memory
 * budget and reads the column styles from <cols>. readRows then turns each <row> into a Row of
 * template cells: it names cells that had no r, drops saved formula results, and finally empties
 * <sheetData> in the DOM. write emits every kept node as it stands, except <sheetData>, whose rows
 * come from data_; updateDimension first sets <dimension> to the used range.
 */
#include "reports/automation/worksheet_part.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "reports/automation/error.h"
#include "reports/automation/xml_part.h"

namespace zel::automation {

namespace {

// A missing attribute, or a value with a sign, trailing text or more than 32 bits, gives nullopt:
// "12" gives 12, while "12a" and "-1" give nothing.
std::optional<std::uint32_t> unsignedAttribute(pugi::xml_node node, const char* name) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return std::nullopt;
  const std::string_view text = attribute.value();
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool isTrue(pugi::xml_attribute attribute) {
  const std::string_view v = attribute.value();
  // Only "1" and "true" count; a missing attribute has an empty value and so is false.
  return v == "1" || v == "true";
}

// A formula's result as the template saved it: dropped, so that every spreadsheet program
// computes it when the workbook is opened (some keep saved results despite fullCalcOnLoad).
void dropFormulaResult(pugi::xml_node cell) {
  cell.remove_child("v");
  cell.remove_attribute("t");
}

}  // namespace

WorksheetPart::WorksheetPart(const std::string& xml, std::string partName, std::size_t& memoryBudget)
    : partName_(std::move(partName)) {
  // Parsing takes its memory from memoryBudget, so each later part of the same package has less
  // left.
  parseXmlPart(document_, xml, partName_, memoryBudget);
  const pugi::xml_node root = document_.document_element();
  if (std::strcmp(root.name(), "worksheet") != 0) throw damagedPart(partName_, "is not a worksheet");
  readColumnStyles();
  readRows(requiredChild(root, "sheetData", partName_));
}

void WorksheetPart::readColumnStyles() {
  std::vector<SheetData::ColumnStyle> styles;
  for (const pugi::xml_node col : document_.document_element().child("cols").children("col")) {
    const auto first = unsignedAttribute(col, "min");
    const auto last = unsignedAttribute(col, "max");
    const auto style = unsignedAttribute(col, "style");
    // min and max are 1-based and inclusive, and are kept 0-based: <col min="2" max="4"
    // style="7"/> becomes columns 1 to 3 with style 7. A col that lacks any of the three, has min
    // 0, or has min above max is skipped, not refused.
    if (first && last && style && *first >= 1 && *first <= *last) styles.push_back({*first - 1, *last - 1, *style});
  }
  data_.setColumnStyles(std::move(styles));
}

void WorksheetPart::readRows(pugi::xml_node sheetData) {
  // A row or cell with no readable r goes just after the previous one; nextRow and nextColumn
  // track that place.
  std::uint32_t nextRow = 0;
  for (pugi::xml_node rowNode = sheetData.child("row"); rowNode; rowNode = rowNode.next_sibling("row")) {
    const auto number = unsignedAttribute(rowNode, "r");
    if (number && (*number < 1 || *number > kMaxRows))
      throw damagedPart(partName_, std::string("has a row numbered ") + rowNode.attribute("r").value());
    const std::uint32_t r = number ? *number - 1 : nextRow;
    // Only an unnumbered row that follows row kMaxRows can get here.
    if (r >= kMaxRows) throw damagedPart(partName_, "has too many rows");
    nextRow = r + 1;
    Row row;
    // Every row attribute but r is kept, to be written back after the new r.
    for (const pugi::xml_attribute a : rowNode.attributes())
      if (std::strcmp(a.name(), "r") != 0) row.attributes.emplace_back(a.name(), a.value());
    // A row's s counts only when customFormat is set; otherwise row.style stays empty.
    if (isTrue(rowNode.attribute("customFormat"))) row.style = unsignedAttribute(rowNode, "s");
    std::uint32_t nextColumn = 0;
    std::string element;
    for (pugi::xml_node c = rowNode.child("c"); c; c = c.next_sibling("c")) {
      const auto ref = parseCellName(c.attribute("r").value());
      // A cell's reference must name its own row, so B5 inside row 4 is refused.
      if (ref && ref->row != r)
        throw damagedPart(partName_, std::string("has cell ") + c.attribute("r").value() + " outside its row");
      const std::uint32_t column = ref ? ref->column : nextColumn;
      if (column >= kMaxColumns) throw damagedPart(partName_, "has too many columns");
      nextColumn = column + 1;
      if (c.child("f")) {
        dropFormulaResult(c);
        hasFormulas_ = true;
      }
      if (!ref) {  // written cells may now stand before it: name it
        // An r that failed to parse is overwritten, and a missing one is added first. For example,
        // an unnamed cell after C5 becomes D5.
        pugi::xml_attribute name = c.attribute("r") ? c.attribute("r") : c.prepend_attribute("r");
        name.set_value(cellName({r, column}).c_str());
      }
      element.clear();
      appendNodeText(element, c);
      // The cell's XML, after these edits, is handed over with its s; s is 0 when it is absent or
      // unreadable.
      row.cells.push_back(data_.templateCell(column, unsignedAttribute(c, "s").value_or(0), element));
    }
    putInColumnOrder(row.cells, r);
    // Rows may come in any order; only a repeated row number is refused.
    if (data_.rows().contains(r)) throw damagedPart(partName_, "gives row " + std::to_string(r + 1) + " twice");
    data_.addTemplateRow(r, std::move(row));
  }
  while (sheetData.first_child()) sheetData.remove_child(sheetData.first_child());
}

// Spreadsheet programs may write a row's cells in any order; the cells of a row are kept by column.
void WorksheetPart::putInColumnOrder(std::vector<Cell>& cells, std::uint32_t row) const {
  const auto byColumn = [](const Cell& a, const Cell& b) { return a.column < b.column; };
  // The sort is not stable, but cells with equal columns are refused just below, so their order
  // does not matter.
  if (!std::is_sorted(cells.begin(), cells.end(), byColumn)) std::sort(cells.begin(), cells.end(), byColumn);
  const auto twice =
      std::adjacent_find(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.column == b.column; });
  // After sorting, cells of one column stand side by side, so a single scan finds any duplicate.
  if (twice != cells.end()) throw damagedPart(partName_, "gives cell " + cellName({row, twice->column}) + " twice");
}

void WorksheetPart::updateDimension() {
  pugi::xml_node dimension = document_.document_element().child("dimension");
  // A worksheet without <dimension> gets none added.
  if (!dimension) return;
  const auto used = data_.usedRange();
  pugi::xml_attribute ref = dimension.attribute("ref");
  if (!ref) ref = dimension.append_attribute("ref");
  ref.set_value(used ? rangeName(*used).c_str() : "A1");
}

void WorksheetPart::write(PartText& out) {
  // The dimension comes before <sheetData> in the output, so it is brought up to date first.
  updateDimension();
  out.text() += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  // The template's declaration is skipped because a fixed one was just written. Other nodes around
  // the root are copied as they stand.
  for (pugi::xml_node node = document_.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_declaration) continue;
    if (node != document_.document_element()) {
      appendNodeText(out.text(), node);
      continue;
    }
    appendElementStart(out.text(), node);
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_element && std::strcmp(child.name(), "sheetData") == 0) {
        appendElementStart(out.text(), child);
        // Only the start tag comes from the DOM; readRows removed the children, and the rows come
        // from data_.
        data_.writeRows(out);
        out.text() += "</sheetData>";
      } else {
        appendNodeText(out.text(), child);
      }
      out.elementDone();
    }
    out.text() += "</";
    out.text() += node.name();
    out.text() += '>';
  }
}

std::string WorksheetPart::text() {
  // All in one piece.
  struct Whole final : PartText {
    // Whole points the text at its own string and ignores takeText, so everything written stays in
    // all until it is returned.
    Whole() : PartText(std::string::npos) { setText(all); }
    void takeText() override {}
    std::string all;
  } whole;
  write(whole);
  return std::move(whole.all);
}

}  // namespace zel::automation
