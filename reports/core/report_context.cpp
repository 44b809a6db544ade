/*
 * Reads a report description held as Windows-1251 text into lines of TAB-separated UTF-8 fields
 * and hands out single fields, as text or converted to integers or decimals. Every lookup goes
 * through field, and field goes through fields, so a missing line or field is reported before any
 * conversion is tried. Each failure throws DescriptionError with the line and field counted from
 * 0.
 */
#include "reports/core/report_context.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "formats/codepage.h"

namespace zel::reports {

namespace {

// An empty line has no fields, but any other line has one more field than it has TABs: "a\t" gives
// "a" and "", and "\t" gives two empty fields.
std::vector<std::string> cutFields(std::string_view line) {
  std::vector<std::string> fields;
  if (line.empty()) return fields;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', begin);
    fields.emplace_back(line.substr(begin, tab == std::string_view::npos ? line.size() - begin : tab - begin));
    if (tab == std::string_view::npos) return fields;
    begin = tab + 1;
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// A field of −1 leaves out the field part, so a missing line is named by its line alone.
std::string descriptionPlaceText(int line, int field) {
  // Lines and fields are counted from 0, as the README and the description tool count them.
  std::string text = "строка описания " + std::to_string(line);
  if (field >= 0) text += ", поле " + std::to_string(field);
  return text;
}

DescriptionError::DescriptionError(int line, int field, const std::string& reason)
    : std::runtime_error(descriptionPlaceText(line, field) + ": " + reason),
      line_(line),
      field_(field),
      reason_(reason) {}

// Each CR, LF or CR LF ends a line, so "a\n\nb" gives three lines with an empty middle one. A
// break at the very end adds no empty line, because the loop stops once `begin` reaches the size.
ReportDescription ReportDescription::fromWindows1251(std::string_view text) {
  ReportDescription desc;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) end = text.size();
    desc.lines_.push_back(cutFields(formats::cp1251ToUtf8(text.substr(begin, end - begin))));
    // A CR directly followed by LF is stepped over as one break; without this step, CR LF would
    // yield an extra empty line.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    begin = end + 1;
  }
  return desc;
}

int ReportDescription::lineCount() const { return static_cast<int>(lines_.size()); }

const std::vector<std::string>& ReportDescription::fields(int line) const {
  // A negative or too large line number is reported with field −1.
  if (line < 0 || line >= lineCount()) throw DescriptionError(line, -1, "нет такой строки");
  return lines_[static_cast<std::size_t>(line)];
}

const std::string& ReportDescription::field(int line, int field) const {
  const auto& all = fields(line);
  if (field < 0 || static_cast<std::size_t>(field) >= all.size()) {
    throw DescriptionError(line, field, "нет поля");
  }
  return all[static_cast<std::size_t>(field)];
}

std::int32_t ReportDescription::integerField(int line, int field) const {
  const std::string& text = this->field(line, field);
  const auto fail = [&]() -> DescriptionError {
    return DescriptionError(line, field, "\"" + text + "\" не целое число");
  };
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  bool hex = false;
  // A single "$", "x" or "X" opens hexadecimal digits. A lone "0" stays decimal, because the
  // two-character "0x" test needs a second character.
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // No digits left, as in "", "  ", "-" or "$", is refused.
  if (i == text.size()) throw fail();
  std::uint64_t magnitude = 0;
  // Decimal numbers must fit the 32-bit range; hexadecimal ones may use all 32 bits, as the run-time
  // library's conversion allows ("$FFFFFFFF" is −1).
  const std::uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
  for (; i < text.size(); ++i) {
    const int digit = hex ? hexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) throw fail();
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    // The check runs after every digit, and `limit` is at most 0xFFFFFFFF, so the 64-bit magnitude
    // never overflows. "-2147483648" passes with a limit of 0x80000000, while "2147483648" fails.
    if (magnitude > limit) throw fail();
  }
  const auto bits = static_cast<std::uint32_t>(magnitude);
  // Negation wraps in unsigned arithmetic, so "-$1" and "$FFFFFFFF" both give −1 under C++20's
  // modular conversion.
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

double ReportDescription::decimalField(int line, int field) const {
  const std::string& text = this->field(line, field);
  std::string plain;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t end = text.size();
  while (end > i && text[end - 1] == ' ') --end;
  if (i < end && text[i] == '+') ++i;
  // A comma becomes a point, so "0,1" reads as 0.1. Inner blanks are kept and make the conversion
  // fail.
  for (; i < end; ++i) plain += text[i] == ',' ? '.' : text[i];
  double value = 0;
  const char* first = plain.data();
  const char* last = plain.data() + plain.size();
  // from_chars takes no "inf", "nan" or hexadecimal floats here: only digits, one point and an exponent.
  const bool digits = plain.find_first_of("0123456789") != std::string::npos &&
                      plain.find_first_not_of("0123456789.-eE+") == std::string::npos;
  const auto [stop, error] = std::from_chars(first, last, value, std::chars_format::general);
  // The character check refuses "inf", "nan" and text with no digit. A `stop` short of the end
  // refuses trailing text such as "1.2.3", and a result out of range such as "1e400" sets `error`.
  if (!digits || error != std::errc() || stop != last) {
    throw DescriptionError(line, field, "\"" + text + "\" не десятичное число");
  }
  return value;
}

}  // namespace zel::reports
