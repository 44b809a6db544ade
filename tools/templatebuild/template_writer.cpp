/*
 * Builds a spreadsheet template package (SpreadsheetML parts in a zip) from a TemplateSource.
 * buildTemplate renders each part as a string and sets it into a ZipPackage: the fixed package
 * parts, the workbook, the styles and one worksheet per sheet. Part names and relationship ids are
 * numbered by sheet position in the content types, the workbook and the workbook relationships,
 * and these must stay in step: sheet i is sheet(i+1).xml with rId(i+1), and the styles take the id
 * after the last sheet. Cell styles index the cellXfs list, where entry 0 is the default and each
 * TemplateStyle follows in source order. Each worksheet chooses between fit-to-width printing and
 * a fixed scale from an estimate of its printed width.
 */
#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

#include "reports/automation/number_text.h"
#include "reports/automation/xml_writer.h"
#include "reports/automation/zip_package.h"
#include "tools/templatebuild/template_source.h"

namespace zel::tools {

namespace {

namespace xml = automation::xml;

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kPackageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
// The first number format id that a workbook may define itself.
constexpr std::uint32_t kFirstCustomFormat = 164;

// Printing. Every text is set at 10 pt; a sheet is fitted to one page wide only while that keeps its text
// at 7.2 pt or more (a little above the 7 pt that stays readable, as the widths below are estimates). A
// wider sheet prints at 80 % (8 pt), in pages read across, then down.
constexpr double kSmallestFitScale = 0.72;
// Percent scale written into pageSetup for sheets that fail fitsOnePageWide.
constexpr int kWideSheetScale = 80;
// Used by printedWidth for every used column that no TemplateColumn covers.
constexpr double kDefaultColumnWidth = 8.43;  // characters, where a column has no width of its own
// A character of column width: the widest digit of the default font with the cell's padding, 10 pt Arial
// 7 pixels at 96 dpi, the DejaVu Sans that stands in for Arial where it is missing about 8.5 (6.4 pt).
constexpr double kPointsPerCharacter = 6.4;
// Written as both page margins and subtracted twice (72 points an inch) from the paper width when
// testing the fit.
constexpr double kMarginInches = 0.5;  // left and right
constexpr double kA4ShortPoints = 595.3, kA4LongPoints = 841.9;

// Formats a double through the shared XML number writer, so widths and heights use the same text
// form as cell values.
std::string number(double value) {
  std::string text;
  automation::appendXmlNumber(text, value);
  return text;
}

// Appends name="value" with a leading space, leaving the quoting and escaping of the value to
// appendAttributeValue.
void attribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += '=';
  xml::appendAttributeValue(out, value);
}

// Lists one worksheet override per sheet, numbered from 1 like the part names in buildTemplate;
// the workbook's template content type makes the package open as a template, not a plain workbook.
std::string contentTypes(std::size_t sheets) {
  std::string out(kDeclaration);
  out += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
  out += "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>";
  out += "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  out +=
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml\"/>";
  // One-based so the names match sheet1.xml, sheet2.xml and so on as set in buildTemplate.
  for (std::size_t i = 1; i <= sheets; ++i) {
    out += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
           ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  }
  out +=
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  out +=
      "<Override PartName=\"/docProps/app.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>";
  out += "</Types>";
  return out;
}

// The root relationships point at the workbook and the app properties, the only two parts reached
// from the package root.
std::string packageRelationships() {
  std::string out(kDeclaration);
  out += "<Relationships xmlns=\"" + std::string(kPackageRelationships) + "\">";
  out += "<Relationship Id=\"rId1\" Type=\"" + std::string(kRelationships) +
         "/officeDocument\" Target=\"xl/workbook.xml\"/>";
  out += "<Relationship Id=\"rId2\" Type=\"" + std::string(kRelationships) +
         "/extended-properties\" Target=\"docProps/app.xml\"/>";
  out += "</Relationships>";
  return out;
}

std::string appProperties() {
  std::string out(kDeclaration);
  out +=
      "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
      "<Application>ZEL</Application></Properties>";
  return out;
}

// Sheet names in formulas: in single quotes, a quote doubled.
std::string quotedSheetName(std::string_view name) {
  // For example the name Q1's becomes 'Q1''s'.
  std::string out = "'";
  for (const char c : name) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// Sheets are listed in source order; sheetId and r:id are both the position plus one, which must
// match the ids written by workbookRelationships.
std::string workbook(const TemplateSource& source) {
  std::string out(kDeclaration);
  out += "<workbook xmlns=\"" + std::string(kMain) + "\" xmlns:r=\"" + std::string(kRelationships) + "\">";
  // activeTab 0 agrees with worksheet marking only the first sheet's tab as selected.
  out += "<bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
  for (std::size_t i = 0; i < source.sheets.size(); ++i) {
    out += "<sheet";
    attribute(out, "name", source.sheets[i].name);
    out += " sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"rId" + std::to_string(i + 1) + "\"/>";
  }
  out += "</sheets>";
  std::string names;
  for (std::size_t i = 0; i < source.sheets.size(); ++i) {
    const TemplateSheet& sheet = source.sheets[i];
    // A sheet with neither print rows nor print columns gets no Print_Titles name.
    if (!sheet.printRows && !sheet.printColumns) continue;
    std::string titles;
    // Columns come first and rows follow after a comma, e.g. 'Data'!$A:$B,'Data'!$1:$2.
    if (const auto& columns = sheet.printColumns) {
      titles += quotedSheetName(sheet.name) + "!$";
      automation::appendColumnName(titles, columns->first);
      titles += ":$";
      automation::appendColumnName(titles, columns->second);
    }
    // The row numbers are written exactly as stored, with no offset.
    if (const auto& rows = sheet.printRows) {
      if (!titles.empty()) titles += ',';
      titles += quotedSheetName(sheet.name) + "!$" + std::to_string(rows->first) + ":$" + std::to_string(rows->second);
    }
    // localSheetId is the zero-based position, unlike the one-based sheetId above.
    names += "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"" + std::to_string(i) + "\">";
    xml::appendText(names, titles);
    names += "</definedName>";
  }
  // The definedNames element is left out entirely when no sheet has print titles.
  if (!names.empty()) out += "<definedNames>" + names + "</definedNames>";
  out += "<calcPr calcId=\"0\"/></workbook>";
  return out;
}

// Sheet relationships take rId1 to rIdN; styles take rId(N+1), so it never collides with a sheet
// id.
std::string workbookRelationships(std::size_t sheets) {
  std::string out(kDeclaration);
  out += "<Relationships xmlns=\"" + std::string(kPackageRelationships) + "\">";
  for (std::size_t i = 1; i <= sheets; ++i) {
    out += "<Relationship Id=\"rId" + std::to_string(i) + "\" Type=\"" + std::string(kRelationships) +
           "/worksheet\" Target=\"worksheets/sheet" + std::to_string(i) + ".xml\"/>";
  }
  out += "<Relationship Id=\"rId" + std::to_string(sheets + 1) + "\" Type=\"" + std::string(kRelationships) +
         "/styles\" Target=\"styles.xml\"/>";
  out += "</Relationships>";
  return out;
}

// Fonts: 0 regular, 1 bold. Fills: 0 none, 1 the required grey125, 2 grey. Borders: 0 none, 1 thin all round.
std::string styles(const TemplateSource& source) {
  // Maps each distinct format code to its id; "General" is never added, as it uses built-in id 0.
  std::map<std::string, std::uint32_t> formats;
  std::string numFmts;
  for (const TemplateStyle& style : source.styles) {
    if (style.format == "General" || formats.contains(style.format)) continue;
    // Ids are handed out in first-seen order: formats "0.00", "General", "0.00", "#,##0" give 164
    // and 165.
    const auto id = kFirstCustomFormat + static_cast<std::uint32_t>(formats.size());
    formats[style.format] = id;
    numFmts += "<numFmt numFmtId=\"" + std::to_string(id) + "\"";
    attribute(numFmts, "formatCode", style.format);
    numFmts += "/>";
  }
  std::string out(kDeclaration);
  out += "<styleSheet xmlns=\"" + std::string(kMain) + "\">";
  // numFmts is written only when some style uses a format other than General.
  if (!formats.empty()) out += "<numFmts count=\"" + std::to_string(formats.size()) + "\">" + numFmts + "</numFmts>";
  out +=
      "<fonts count=\"2\">"
      "<font><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/><charset val=\"204\"/></font>"
      "<font><b/><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/><charset val=\"204\"/></font></fonts>"
      "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill>"
      "<fill><patternFill patternType=\"gray125\"/></fill>"
      "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFDDDDDD\"/><bgColor indexed=\"64\"/></patternFill>"
      "</fill></fills>"
      "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
      "<border><left style=\"thin\"><color auto=\"1\"/></left><right style=\"thin\"><color auto=\"1\"/></right>"
      "<top style=\"thin\"><color auto=\"1\"/></top><bottom style=\"thin\"><color auto=\"1\"/></bottom>"
      "<diagonal/></border></borders>"
      "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
  // One entry more than there are styles, because entry 0 is the default; TemplateStyle k is
  // written as entry k+1.
  out += "<cellXfs count=\"" + std::to_string(source.styles.size() + 1) + "\">";
  // The default entry, which cells and columns with style 0 use.
  out += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
  for (const TemplateStyle& style : source.styles) {
    // Picks the id from the formats map built above; "General" maps to 0.
    const std::uint32_t format = style.format == "General"                       ? 0
                                 : style.format == "@" && !formats.contains("@") ? 49
                                                                                 : formats.at(style.format);
    out += "<xf numFmtId=\"" + std::to_string(format) + "\" fontId=\"" + (style.bold ? "1" : "0") + "\" fillId=\"" +
           (style.grey ? "2" : "0") + "\" borderId=\"" + (style.border ? "1" : "0") + "\" xfId=\"0\"";
    // The apply flags are set only for the parts that differ from the default entry.
    if (format != 0) out += " applyNumberFormat=\"1\"";
    if (style.bold) out += " applyFont=\"1\"";
    if (style.grey) out += " applyFill=\"1\"";
    if (style.border) out += " applyBorder=\"1\"";
    // Any alignment entry also centres vertically; without center, right or wrap the xf is closed
    // with no alignment child.
    if (style.center || style.right || style.wrap) {
      out += " applyAlignment=\"1\"><alignment";
      if (style.center) out += " horizontal=\"center\"";
      if (style.right) out += " horizontal=\"right\"";
      out += " vertical=\"center\"";
      if (style.wrap) out += " wrapText=\"1\"";
      out += "/></xf>";
    } else {
      out += "/>";
    }
  }
  // The single Normal cell style that every xf names through xfId 0.
  out += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
  out += "</styleSheet>";
  return out;
}

// A text that is a plain number ("12", "-0.5") is stored as a number.
std::optional<double> plainNumber(std::string_view text) { return automation::numberFromText(text, "."); }

// The width in points of the columns that the sheet uses, as printed at full size.
double printedWidth(const TemplateSheet& sheet) {
  // The used width reaches the furthest column that holds a cell or has a width set, whichever is
  // greater.
  std::uint32_t used = 0;
  for (const TemplateCell& cell : sheet.cells) used = std::max(used, cell.where.column + 1);
  for (const TemplateColumn& column : sheet.columns) used = std::max(used, column.last + 1);
  double characters = 0;
  for (std::uint32_t c = 0; c < used; ++c) {
    double width = kDefaultColumnWidth;
    // When width entries overlap, the last matching one in source order wins.
    for (const TemplateColumn& column : sheet.columns)
      if (c >= column.first && c <= column.last) width = column.width;
    characters += width;
  }
  return characters * kPointsPerCharacter;
}

// Whether the sheet prints one page wide with its text no smaller than the smallest fitted size.
bool fitsOnePageWide(const TemplateSheet& sheet) {
  const double paper = sheet.landscape ? kA4LongPoints : kA4ShortPoints;
  // Fits while 72 % of the full width is no wider than the paper less margins: portrait allows
  // about 726.8 points (113.5 characters, 13 default columns), landscape about 1069.3 points (167
  // characters).
  return (paper - 2 * 72 * kMarginInches) >= kSmallestFitScale * printedWidth(sheet);
}

// Writes the sheetViews element; only the first sheet is tab-selected, and the pane is frozen at
// freezeAt when that is set.
void sheetView(std::string& out, const TemplateSheet& sheet, bool first) {
  out += "<sheetViews><sheetView";
  if (first) out += " tabSelected=\"1\"";
  out += " workbookViewId=\"0\"";
  if (sheet.freezeAt.empty()) {
    out += "/></sheetViews>";
    return;
  }
  out += ">";
  const automation::CellRef at = automation::cellFromName(sheet.freezeAt);
  // The pane is the quarter below and right of the split: both splits give bottomRight, rows only
  // bottomLeft, otherwise topRight.
  const char* pane = at.row > 0 && at.column > 0 ? "bottomRight" : at.row > 0 ? "bottomLeft" : "topRight";
  out += "<pane";
  // A zero column or row writes no split on that axis.
  if (at.column > 0) out += " xSplit=\"" + std::to_string(at.column) + "\"";
  if (at.row > 0) out += " ySplit=\"" + std::to_string(at.row) + "\"";
  out += " topLeftCell=\"" + automation::cellName(at) + "\" activePane=\"" + pane + "\" state=\"frozen\"/>";
  out += "<selection pane=\"" + std::string(pane) + "\" activeCell=\"" + automation::cellName(at) + "\" sqref=\"" +
         automation::cellName(at) + "\"/>";
  out += "</sheetView></sheetViews>";
}

// Elements are written in the order the SpreadsheetML schema requires: sheetPr, views, format,
// cols, sheetData, merges, margins, page setup, footer, breaks.
std::string worksheet(const TemplateSheet& sheet, bool first) {
  std::string out(kDeclaration);
  out += "<worksheet xmlns=\"" + std::string(kMain) + "\" xmlns:r=\"" + std::string(kRelationships) + "\">";
  const bool fitted = fitsOnePageWide(sheet);
  // fitToPage switches the printer to the fitToWidth and fitToHeight values that pageSetup writes
  // below.
  if (fitted) out += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
  sheetView(out, sheet, first);
  out += "<sheetFormatPr defaultRowHeight=\"12.75\"/>";
  if (!sheet.columns.empty()) {
    // Sorted on a copy by first column, since col elements must come in ascending order and the
    // source may list them in any order.
    auto columns = sheet.columns;
    std::sort(columns.begin(), columns.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out += "<cols>";
    for (const TemplateColumn& column : columns) {
      // min and max are one-based, hence the +1 on stored column numbers.
      out += "<col min=\"" + std::to_string(column.first + 1) + "\" max=\"" + std::to_string(column.last + 1) +
             "\" width=\"" + number(column.width) + "\"";
      if (column.style != 0) out += " style=\"" + std::to_string(column.style) + "\"";
      out += " customWidth=\"1\"/>";
    }
    out += "</cols>";
  }
  // Rows in order, cells in order within a row; a later cell line for the same cell wins.
  std::map<std::uint32_t, std::map<std::uint32_t, const TemplateCell*>> rows;
  for (const TemplateCell& cell : sheet.cells) rows[cell.where.row][cell.where.column] = &cell;
  // A merged range shows the borders and shading of each of its cells, so every cell of it that the source
  // leaves out takes the style of its first cell: a framed range is framed on all sides.
  std::vector<TemplateCell> mergedCells;
  // Filling only happens when the range's first cell appears in the source; otherwise the range is
  // merged but left unstyled.
  for (const std::string& merge : sheet.merges) {
    const std::size_t colon = merge.find(':');
    const automation::RangeRef range = automation::rangeFromNames(merge.substr(0, colon), merge.substr(colon + 1));
    const auto row = rows.find(range.first.row);
    if (row == rows.end() || !row->second.contains(range.first.column)) continue;
    // The style is read before any filler is added, so it is always the source's own first cell.
    const std::uint32_t style = row->second.at(range.first.column)->style;
    for (std::uint32_t r = range.first.row; r <= range.last.row; ++r)
      for (std::uint32_t c = range.first.column; c <= range.last.column; ++c)
        if (!rows.contains(r) || !rows.at(r).contains(c)) mergedCells.push_back({{r, c}, "", style});
  }
  // Taken once the vector no longer grows, so that the pointers stay valid.
  for (const TemplateCell& cell : mergedCells) rows[cell.where.row][cell.where.column] = &cell;
  // Source row heights are keyed one-based; here they move to the zero-based keys that rows uses.
  std::map<std::uint32_t, double> heights;
  for (const auto& [row, height] : sheet.rowHeights) {
    heights[row - 1] = height;
    // Creates an empty row entry, so a row with a height but no cells is still written.
    rows[row - 1];
  }
  out += "<sheetData>";
  // std::map keeps rows and cells in ascending order, as sheetData requires.
  for (const auto& [row, cells] : rows) {
    xml::Attributes attributes;
    if (const auto height = heights.find(row); height != heights.end()) {
      attributes = {{"ht", number(height->second)}, {"customHeight", "1"}};
    }
    xml::writeRowStart(out, row, attributes);
    for (const auto& [column, cell] : cells) {
      // An empty text still writes the cell, so that its style, such as a merged range's border,
      // shows.
      if (cell->text.empty()) {
        xml::writeEmptyCell(out, cell->where, cell->style);
      } else if (const auto value = plainNumber(cell->text)) {
        xml::writeNumberCell(out, cell->where, cell->style, *value);
      } else {
        xml::writeTextCell(out, cell->where, cell->style, cell->text);
      }
    }
    xml::writeRowEnd(out);
  }
  out += "</sheetData>";
  if (!sheet.merges.empty()) {
    // The count covers every merge, including ranges that got no style filling above.
    out += "<mergeCells count=\"" + std::to_string(sheet.merges.size()) + "\">";
    for (const std::string& merge : sheet.merges) {
      out += "<mergeCell";
      attribute(out, "ref", merge);
      out += "/>";
    }
    out += "</mergeCells>";
  }
  out += "<pageMargins left=\"" + number(kMarginInches) + "\" right=\"" + number(kMarginInches) +
         "\" top=\"0.6\" bottom=\"0.7\" header=\"0.3\" footer=\"0.3\"/>";
  out += "<pageSetup paperSize=\"9\"";
  // A fitted sheet is one page wide and any number of pages tall (fitToHeight 0); a wider sheet
  // prints at the fixed scale, across then down.
  out += fitted ? " fitToWidth=\"1\" fitToHeight=\"0\""
                : " scale=\"" + std::to_string(kWideSheetScale) + "\" pageOrder=\"overThenDown\"";
  out += " orientation=\"";
  out += sheet.landscape ? "landscape" : "portrait";
  out += "\"/>";
  out += "<headerFooter><oddFooter>";
  // &C centres the footer, and &P and &N are the page number and page count.
  xml::appendText(out, "&CСтраница &P из &N");
  out += "</oddFooter></headerFooter>";
  if (!sheet.columnBreaks.empty()) {
    const std::string count = std::to_string(sheet.columnBreaks.size());
    // Every break is manual, so both counts equal the number of breaks.
    out += "<colBreaks count=\"" + count + "\" manualBreakCount=\"" + count + "\">";
    for (const std::uint32_t column : sheet.columnBreaks)
      out += "<brk id=\"" + std::to_string(column) + "\" max=\"" + std::to_string(automation::kMaxRows - 1) +
             "\" man=\"1\"/>";
    out += "</colBreaks>";
  }
  out += "</worksheet>";
  return out;
}

}  // namespace

// Assembles every part and returns the finished package from ZipPackage::write; the part names
// here must match those listed in contentTypes and the relationship parts.
std::string buildTemplate(const TemplateSource& source) {
  automation::ZipPackage package;
  package.set("[Content_Types].xml", contentTypes(source.sheets.size()));
  package.set("_rels/.rels", packageRelationships());
  package.set("docProps/app.xml", appProperties());
  package.set("xl/workbook.xml", workbook(source));
  package.set("xl/_rels/workbook.xml.rels", workbookRelationships(source.sheets.size()));
  package.set("xl/styles.xml", styles(source));
  // Only the first sheet is passed true, matching activeTab 0 in the workbook.
  for (std::size_t i = 0; i < source.sheets.size(); ++i) {
    package.set("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", worksheet(source.sheets[i], i == 0));
  }
  return package.write();
}

}  // namespace zel::tools
