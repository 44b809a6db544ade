/*
 * Escapes text for XML character data and attribute values, and writes the fixed-form row, cell
 * and shared-string elements of a worksheet. appendEscaped is the single escaping path. It copies
 * valid UTF-8 through, replaces bytes that are not valid UTF-8, writes disallowed control
 * characters as _xHHHH_, and escapes underscores that would otherwise read as such an escape. Cell
 * writers build their start tag in a ShortElement on the stack and append it once; text cells then
 * append their escaped text directly.
 */
#include "reports/automation/xml_writer.h"

#include <charconv>
#include <cstring>

#include "formats/utf8.h"

namespace zel::automation::xml {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Writes _x00HH_ from the low byte of value, so 0x1B becomes _x001B_; the callers pass only bytes
// below 0x80.
void appendHexEscape(std::string& out, unsigned value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "_x00";
  out += kHex[(value >> 4) & 0xF];
  out += kHex[value & 0xF];
  out += '_';
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// "_xHHHH_" at the front of `s`: a reader would take it for an escape.
bool looksLikeEscape(std::string_view s) {
  // Either case of x and of the hex digits counts, so both "_x000d_" and "_X0041_" match. Fewer
  // than 7 bytes left can never match.
  if (s.size() < 7 || s[0] != '_' || (s[1] != 'x' && s[1] != 'X') || s[6] != '_') return false;
  for (std::size_t i = 2; i < 6; ++i)
    if (!isHex(s[i])) return false;
  return true;
}

void appendEscaped(std::string& out, std::string_view text, bool attribute) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      // A byte that does not start valid UTF-8 is replaced and skipped alone, so decoding resumes
      // at the next byte; a valid sequence is copied whole.
      const std::size_t n = formats::decodeUtf8(text.substr(i)).length;
      if (n == 0) {
        out += kReplacement;
        ++i;
      } else {
        out.append(text, i, n);
        i += n;
      }
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // In attributes, the quote, tab and newline become references, because attribute-value
      // normalisation would turn a literal tab or newline into a space.
      case '"': out += attribute ? "&quot;" : "\""; break;
      case '\t': out += attribute ? "&#9;" : "\t"; break;
      case '\n': out += attribute ? "&#10;" : "\n"; break;
      // A carriage return is escaped everywhere, since XML parsers turn a literal one into a line
      // feed.
      case '\r': out += "&#13;"; break;
      case '_':
        // Only an underscore that starts something like _x0041_ is written as _x005F_, so that
        // readers take the rest literally.
        if (looksLikeEscape(text.substr(i)))
          appendHexEscape(out, '_');
        else
          out += c;
        break;
      default:
        // The other C0 controls and DEL become escapes; byte 0x07, for example, becomes _x0007_.
        if (u < 0x20 || u == 0x7F)
          appendHexEscape(out, u);
        else
          out += c;
    }
    ++i;
  }
}

void appendUnsigned(std::string& out, std::uint64_t value) {
  char digits[24];
  // 24 bytes hold the 20 digits of the largest 64-bit value.
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// A short element built in a buffer of its own and appended to the output at once: most cells
// are a few dozen bytes, and one append each is much cheaper than a dozen.
class ShortElement {
 public:
  // Nothing is bounds-checked here: each caller's whole element must fit in buffer_.
  ShortElement& add(std::string_view text) {
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
    return *this;
  }
  template <typename Number>
  ShortElement& number(Number value) {
    // to_chars with no format writes the shortest text that reads back as the same number, so 12.5
    // is written as 12.5.
    end_ = std::to_chars(end_, buffer_ + sizeof buffer_, value).ptr;
    return *this;
  }
  ShortElement& cellStart(CellRef cell, std::uint32_t style) {
    add("<c r=\"");
    end_ = writeColumnName(end_, cell.column);
    // Rows are 0-based inside and 1-based in the reference, so row 4 is written as 5.
    number(cell.row + 1).add("\"");
    // Style 0 is the default and is left out.
    if (style != 0) add(" s=\"").number(style).add("\"");
    return *this;
  }
  void appendTo(std::string& out) const { out.append(buffer_, static_cast<std::size_t>(end_ - buffer_)); }

 private:
  char buffer_[128];  // the longest: <c r="XFD1048576" s="4294967295"><v>-1.2345678901234567e-308</v></c>
  char* end_ = buffer_;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A text that begins or ends with white space, which its element must say to keep.
bool keepsSpace(std::string_view text) { return !text.empty() && (isSpace(text.front()) || isSpace(text.back())); }

}  // namespace

void appendText(std::string& out, std::string_view text) { appendEscaped(out, text, false); }

void appendAttributeValue(std::string& out, std::string_view value) {
  out += '"';
  appendEscaped(out, value, true);
  out += '"';
}

void writeRowStart(std::string& out, std::uint32_t row, const Attributes& attributes) {
  out += "<row r=\"";
  // The row is widened before adding 1, so the largest 32-bit row cannot wrap to 0.
  appendUnsigned(out, std::uint64_t{row} + 1);
  out += '"';
  for (const auto& [name, value] : attributes) {
    out += ' ';
    out += name;
    out += '=';
    appendAttributeValue(out, value);
  }
  out += '>';
}

void writeRowEnd(std::string& out) { out += "</row>"; }

void writeEmptyCell(std::string& out, CellRef cell, std::uint32_t style) {
  ShortElement().cellStart(cell, style).add("/>").appendTo(out);
}

void writeNumberCell(std::string& out, CellRef cell, std::uint32_t style, double number) {
  // Negative zero compares equal to 0 and is written as 0.
  ShortElement().cellStart(cell, style).add("><v>").number(number == 0 ? 0.0 : number).add("</v></c>").appendTo(out);
}

void writeIntegerCell(std::string& out, CellRef cell, std::uint32_t style, std::int64_t integer) {
  ShortElement().cellStart(cell, style).add("><v>").number(integer).add("</v></c>").appendTo(out);
}

void writeTextCell(std::string& out, CellRef cell, std::uint32_t style, std::string_view text) {
  ShortElement()
      .cellStart(cell, style)
      .add(keepsSpace(text) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>")
      .appendTo(out);
  // The text can be any length, too long for ShortElement, so it is escaped straight into out
  // after the start tag.
  appendText(out, text);
  out += "</t></is></c>";
}

void writeSharedTextCell(std::string& out, CellRef cell, std::uint32_t style, std::uint32_t index) {
  ShortElement().cellStart(cell, style).add(" t=\"s\"><v>").number(index).add("</v></c>").appendTo(out);
}

void writeSharedString(std::string& out, std::string_view text, std::string_view prefix) {
  // The prefix goes before both si and t: "x:" gives <x:si><x:t>…</x:t></x:si>.
  out.append("<").append(prefix).append("si><").append(prefix).append(keepsSpace(text) ? "t xml:space=\"preserve\">"
                                                                                       : "t>");
  appendText(out, text);
  out.append("</").append(prefix).append("t></").append(prefix).append("si>");
}

}  // namespace zel::automation::xml
