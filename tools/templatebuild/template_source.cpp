/*
 * Reads a template source into a TemplateSource, one line at a time, and throws
 * TemplateSourceError at the first problem, naming the source, the line and the character column.
 * parse splits the text into lines, counting every line, drops comment and empty lines, and cuts
 * each remaining line at its TABs into fields, each tagged with its column. instruction checks the
 * fields and adds their contents to the sheet or style they belong to. Styles are numbered from 1
 * as they appear, and every line except "style" and "sheet" fills the last sheet.
 */
#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include "reports/automation/error.h"
#include "tools/templatebuild/template_source.h"

namespace zel::tools {

namespace {

// The parts one after the other, appended (GCC 12 at -O3 takes a literal joined to a string by "+" for an
// overlapping copy).
template <typename... Parts>
std::string joined(const Parts&... parts) {
  std::string out;
  (out.append(std::string_view(parts)), ...);
  return out;
}

// A field of a source line and the column (from 1, in characters) where it begins.
struct Field {
  std::string_view text;
  int column;
};

int characters(std::string_view text) {
  // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "№", three bytes, counts as
  // one, so error columns match what an editor shows.
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Every TAB ends a field, so that an empty field keeps its place.
std::vector<Field> cutFields(std::string_view line) {
  // For "cell\tA6\t\thead", the fields are "cell" at column 1, "A6" at 6, "" at 9 and "head" at
  // 10; a trailing TAB gives a last empty field.
  std::vector<Field> fields;
  std::size_t begin = 0;
  int column = 1;
  for (;;) {
    const std::size_t tab = line.find('\t', begin);
    const std::string_view text =
        line.substr(begin, tab == std::string_view::npos ? std::string_view::npos : tab - begin);
    fields.push_back({text, column});
    if (tab == std::string_view::npos) break;
    column += characters(text) + 1;
    begin = tab + 1;
  }
  return fields;
}

// Holds the state of one parse: the line count, the result built so far, and the style names.
// parse moves the result out, so each Parser is used once.
class Parser {
 public:
  // Only a view is kept, so the name must outlive the parser.
  explicit Parser(std::string_view sourceName) : sourceName_(sourceName) {}

  TemplateSource parse(std::string_view text) {
    std::size_t begin = 0;
    while (begin <= text.size()) {
      std::size_t end = text.find('\n', begin);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(begin, end - begin);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++lineNumber_;
      // Only a "#" in the very first character makes a comment; a line that starts with a space is
      // read as an instruction.
      if (!line.empty() && line.front() != '#') instruction(cutFields(line));
      begin = end + 1;
    }
    if (source_.sheets.empty()) throw TemplateSourceError(sourceName_, lineNumber_, 1, "the source has no sheet");
    return std::move(source_);
  }

 private:
  [[noreturn]] void fail(const Field& field, const std::string& what) const {
    throw TemplateSourceError(sourceName_, lineNumber_, field.column, what);
  }

  static std::string quoted(const Field& field) { return joined("\"", field.text, "\""); }

  // The line has `least` to `most` fields after the instruction word; only the field at `mayBeEmpty` (if
  // any) may be empty.
  void need(const std::vector<Field>& fields, std::size_t least, std::size_t most, std::size_t mayBeEmpty = 0) const {
    // Example: "row\t5" gives one field where two are needed, and the error points just after the
    // "5", at column 6.
    const std::size_t given = fields.size() - 1;
    if (given < least) {
      const Field end{{}, fields.back().column + characters(fields.back().text)};
      fail(end, joined(quoted(fields[0]), " takes ", std::to_string(least), least == most ? "" : " or more",
                       " fields, the line has ", std::to_string(given)));
    }
    // The error points at the first field past the allowed number.
    if (given > most)
      fail(fields[most + 1], joined(quoted(fields[0]), " takes at most ", std::to_string(most), " fields"));
    // A mayBeEmpty of 0 allows no empty field, as index 0 is the instruction word, and the check
    // starts at 1.
    for (std::size_t i = 1; i < fields.size(); ++i)
      if (fields[i].text.empty() && i != mayBeEmpty) fail(fields[i], joined("field ", std::to_string(i), " is empty"));
  }

  TemplateSheet& sheet(const Field& word) {
    // Each sheet-content line belongs to the most recent "sheet" line.
    if (source_.sheets.empty()) fail(word, "a \"sheet\" line must come first");
    return source_.sheets.back();
  }

  double number(const Field& field) const {
    double value = 0;
    const std::string_view text = field.text;
    // The whole field must be read, and from_chars takes no leading "+", so "+5" and "5 " both
    // fail.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0)
      fail(field, joined(quoted(field), " is not a positive number"));
    return value;
  }

  automation::CellRef cell(const Field& field) const {
    const auto cell = automation::parseCellName(field.text);
    if (!cell) fail(field, joined(quoted(field), " is not a cell name"));
    return *cell;
  }

  // "first:last" (or a single one where `single` allows), each read by `part`.
  template <typename Part>
  std::pair<std::uint32_t, std::uint32_t> span(const Field& field, Part part, bool single) const {
    // When there is no colon and `single` holds, substr(0, npos) is the whole field and `last`
    // equals `first`. The column of the second part is shifted past the first part and the colon.
    const std::size_t colon = field.text.find(':');
    if (colon == std::string_view::npos && !single) fail(field, joined(quoted(field), " is not a span \"first:last\""));
    const auto first = part(Field{field.text.substr(0, colon), field.column});
    const auto last =
        colon == std::string_view::npos
            ? first
            : part(Field{field.text.substr(colon + 1), field.column + characters(field.text.substr(0, colon)) + 1});
    if (last < first) fail(field, joined(quoted(field), " runs backwards"));
    return {first, last};
  }

  std::pair<std::uint32_t, std::uint32_t> columns(const Field& field, bool single) const {
    return span(
        field,
        [this](const Field& letters) {
          // Adds row "1" to reuse the cell-name reader. The last letter must be alphabetic, so
          // "A1", which would become "A11", is refused.
          const auto at = automation::parseCellName(joined(letters.text, "1"));
          if (!at || letters.text.empty() || !std::isalpha(static_cast<unsigned char>(letters.text.back())))
            fail(letters, joined(quoted(letters), " is not a column"));
          return at->column;
        },
        single);
  }

  std::pair<std::uint32_t, std::uint32_t> rows(const Field& field, bool single) const {
    return span(
        field,
        [this](const Field& digits) {
          // Puts "A" in front of the digits. The first character must be a digit, so "B5", which
          // would read as "AB5", is refused. Adding 1 gives the 1-based row that rowHeights and
          // printRows keep.
          const auto at = automation::parseCellName(joined("A", digits.text));
          if (!at || digits.text.empty() || !std::isdigit(static_cast<unsigned char>(digits.text.front())))
            fail(digits, joined(quoted(digits), " is not a row"));
          return at->row + 1;
        },
        single);
  }

  std::uint32_t style(const std::vector<Field>& fields, std::size_t index) const {
    // With no style field, the result is 0, the default format. Otherwise the name must be defined
    // on an earlier line.
    if (fields.size() <= index) return 0;
    const auto found = styles_.find(std::string(fields[index].text));
    if (found == styles_.end()) fail(fields[index], joined("no style ", quoted(fields[index]), " defined above"));
    return found->second;
  }

  void instruction(const std::vector<Field>& fields) {
    const Field& word = fields[0];
    if (word.text == "style") {
      need(fields, 2, 8);
      TemplateStyle style;
      style.name = std::string(fields[1].text);
      if (styles_.contains(style.name)) fail(fields[1], joined("style ", quoted(fields[1]), " is defined twice"));
      style.format = std::string(fields[2].text);
      // Fields 3 to 8 allow up to six flags. Naming a flag twice only sets it again.
      for (std::size_t i = 3; i < fields.size(); ++i) {
        const std::string_view flag = fields[i].text;
        bool* set = flag == "bold"     ? &style.bold
                    : flag == "center" ? &style.center
                    : flag == "right"  ? &style.right
                    : flag == "border" ? &style.border
                    : flag == "wrap"   ? &style.wrap
                    : flag == "grey"   ? &style.grey
                                       : nullptr;
        if (!set) fail(fields[i], joined("unknown style flag ", quoted(fields[i])));
        *set = true;
      }
      source_.styles.push_back(style);
      // The index is taken after the push, so the first style gets 1, with 0 left for the default
      // format.
      styles_[style.name] = static_cast<std::uint32_t>(source_.styles.size());
    } else if (word.text == "sheet") {
      need(fields, 1, 1);
      TemplateSheet sheet;
      sheet.name = std::string(fields[1].text);
      source_.sheets.push_back(std::move(sheet));
    } else if (word.text == "column") {
      need(fields, 2, 3);
      TemplateSheet& target = sheet(word);
      const auto [first, last] = columns(fields[1], true);
      target.columns.push_back({first, last, number(fields[2]), style(fields, 3)});
    } else if (word.text == "row") {
      need(fields, 2, 2);
      TemplateSheet& target = sheet(word);
      target.rowHeights.emplace_back(rows(fields[1], true).first, number(fields[2]));
    } else if (word.text == "cell") {
      // Only TEXT (field 2) may be empty, so "cell\tB6\t\thead" gives a styled empty cell, while
      // "cell\tB6" is refused for having one field.
      need(fields, 2, 3, 2);
      TemplateSheet& target = sheet(word);
      target.cells.push_back({cell(fields[1]), std::string(fields[2].text), style(fields, 3)});
    } else if (word.text == "merge") {
      need(fields, 1, 1);
      TemplateSheet& target = sheet(word);
      const std::size_t colon = fields[1].text.find(':');
      if (colon == std::string_view::npos) fail(fields[1], "a merge needs a range \"A1:B2\"");
      // Both ends are checked only so that errors show their columns; the range is stored as
      // written.
      cell(Field{fields[1].text.substr(0, colon), fields[1].column});
      cell(Field{fields[1].text.substr(colon + 1), fields[1].column + characters(fields[1].text.substr(0, colon)) + 1});
      target.merges.emplace_back(fields[1].text);
    } else if (word.text == "freeze") {
      need(fields, 1, 1);
      TemplateSheet& target = sheet(word);
      cell(fields[1]);
      target.freezeAt = std::string(fields[1].text);
    } else if (word.text == "break") {
      need(fields, 1, 1);
      TemplateSheet& target = sheet(word);
      target.columnBreaks.push_back(columns(fields[1], true).first);
    } else if (word.text == "print") {
      need(fields, 1, 3);
      TemplateSheet& target = sheet(word);
      if (fields[1].text != "portrait" && fields[1].text != "landscape")
        fail(fields[1], "print takes portrait or landscape");
      target.landscape = fields[1].text == "landscape";
      // ROWS and COLUMNS must be written as spans "first:last" here, unlike the single column or
      // row that "column" and "row" accept.
      if (fields.size() > 2) target.printRows = rows(fields[2], false);
      if (fields.size() > 3) target.printColumns = columns(fields[3], false);
    } else {
      fail(word, joined("unknown instruction ", quoted(word)));
    }
  }

  std::string_view sourceName_;
  int lineNumber_ = 0;
  TemplateSource source_;
  // Maps each style name to its 1-based index in source_.styles.
  std::map<std::string, std::uint32_t> styles_;
};

}  // namespace

// The message reads "source:line:column: what".
TemplateSourceError::TemplateSourceError(std::string_view source, int line, int column, const std::string& what)
    : std::runtime_error(joined(source, ":", std::to_string(line), ":", std::to_string(column), ": ", what)),
      line_(line),
      column_(column) {}

TemplateSource parseTemplateSource(std::string_view text, std::string_view sourceName) {
  return Parser(sourceName).parse(text);
}

}  // namespace zel::tools
