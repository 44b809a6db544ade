#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reports/automation/cell_ref.h"

// Writers of the worksheet XML that the engine emits, one function per element, each appending
// exactly that element's text to `out`.
namespace zel::automation::xml {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Character data: "&", "<", ">" escaped; control characters that XML cannot hold are written as
// the spreadsheet escape _xHHHH_ (and a literal "_x" that would read as one gets its "_" escaped);
// bytes that are not UTF-8 become U+FFFD.
void appendText(std::string& out, std::string_view text);
// An attribute value in double quotes: as appendText, and the quote escaped too.
void appendAttributeValue(std::string& out, std::string_view value);

// <row r="7" ...attributes...>  (r first, then the others in their order)
void writeRowStart(std::string& out, std::uint32_t row, const Attributes& attributes);
// </row>
void writeRowEnd(std::string& out);

// A cell: style 0 is written as no s attribute.
// <c r="A1" s="3"/>
void writeEmptyCell(std::string& out, CellRef cell, std::uint32_t style);
// <c r="A1" s="3"><v>12.5</v></c>
void writeNumberCell(std::string& out, CellRef cell, std::uint32_t style, double number);
// <c r="A1" s="3"><v>-12</v></c>
void writeIntegerCell(std::string& out, CellRef cell, std::uint32_t style, std::int64_t integer);
// <c r="A1" s="3" t="inlineStr"><is><t>text</t></is></c>  (xml:space="preserve" when the text
// begins or ends with white space)
void writeTextCell(std::string& out, CellRef cell, std::uint32_t style, std::string_view text);
// A text of the workbook's shared strings, by its index:
// <c r="A1" s="3" t="s"><v>5</v></c>
void writeSharedTextCell(std::string& out, CellRef cell, std::uint32_t style, std::uint32_t index);

// An item of the shared strings, its elements with the namespace prefix of the table's ("" or "x:"):
// <si><t>text</t></si>  (xml:space="preserve" as for a cell's text)
void writeSharedString(std::string& out, std::string_view text, std::string_view prefix = {});

}  // namespace zel::automation::xml
