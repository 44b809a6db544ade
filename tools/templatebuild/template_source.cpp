#include <algorithm>
#include <charconv>
#include <map>

#include "reports/automation/error.h"
#include "tools/templatebuild/template_source.h"

namespace zel::tools {

namespace {

std::vector<std::string_view> cutFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', begin);
    fields.push_back(line.substr(begin, tab == std::string_view::npos ? std::string_view::npos : tab - begin));
    if (tab == std::string_view::npos) break;
    begin = tab + 1;
  }
  // Several TABs may stand between two fields, so that a source lines up in an editor.
  std::erase_if(fields, [](std::string_view field) { return field.empty(); });
  return fields;
}

class Parser {
 public:
  TemplateSource parse(std::string_view text) {
    std::size_t begin = 0;
    while (begin <= text.size()) {
      std::size_t end = text.find('\n', begin);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(begin, end - begin);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++lineNumber_;
      if (!line.empty() && line.front() != '#') instruction(cutFields(line));
      begin = end + 1;
    }
    return std::move(source_);
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { throw TemplateSourceError(lineNumber_, what); }

  void need(const std::vector<std::string_view>& fields, std::size_t least, std::size_t most) const {
    if (fields.size() < least || fields.size() > most) {
      fail("\"" + std::string(fields[0]) + "\" takes " + std::to_string(least - 1) + " to " + std::to_string(most - 1) +
           " fields");
    }
  }

  TemplateSheet& sheet() {
    if (source_.sheets.empty()) fail("a \"sheet\" line must come first");
    return source_.sheets.back();
  }

  double number(std::string_view text) const {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) {
      fail(std::string("\"").append(text).append("\" is not a positive number"));
    }
    return value;
  }

  automation::CellRef cell(std::string_view text) const {
    const auto cell = automation::parseCellName(text);
    if (!cell) fail("\"" + std::string(text) + "\" is not a cell name");
    return *cell;
  }

  std::uint32_t column(std::string_view letters) const { return cell(std::string(letters) + "1").column; }

  std::uint32_t style(const std::vector<std::string_view>& fields, std::size_t index) const {
    if (fields.size() <= index) return 0;
    const auto found = styles_.find(std::string(fields[index]));
    if (found == styles_.end()) fail("no style \"" + std::string(fields[index]) + "\" defined above");
    return found->second;
  }

  void instruction(const std::vector<std::string_view>& fields) {
    const std::string_view word = fields[0];
    if (word == "style") {
      need(fields, 3, 9);
      TemplateStyle style;
      style.name = std::string(fields[1]);
      style.format = std::string(fields[2]);
      for (std::size_t i = 3; i < fields.size(); ++i) {
        bool* flag = fields[i] == "bold"     ? &style.bold
                     : fields[i] == "center" ? &style.center
                     : fields[i] == "right"  ? &style.right
                     : fields[i] == "border" ? &style.border
                     : fields[i] == "wrap"   ? &style.wrap
                     : fields[i] == "grey"   ? &style.grey
                                             : nullptr;
        if (!flag) fail("unknown style flag \"" + std::string(fields[i]) + "\"");
        *flag = true;
      }
      source_.styles.push_back(style);
      styles_[style.name] = static_cast<std::uint32_t>(source_.styles.size());
    } else if (word == "sheet") {
      need(fields, 2, 2);
      TemplateSheet sheet;
      sheet.name = std::string(fields[1]);
      source_.sheets.push_back(std::move(sheet));
    } else if (word == "column") {
      need(fields, 3, 4);
      const std::string_view span = fields[1];
      const std::size_t colon = span.find(':');
      const std::uint32_t first = column(span.substr(0, colon));
      const std::uint32_t last = colon == std::string_view::npos ? first : column(span.substr(colon + 1));
      if (last < first) fail("columns \"" + std::string(span) + "\" run backwards");
      sheet().columns.push_back({first, last, number(fields[2]), style(fields, 3)});
    } else if (word == "row") {
      need(fields, 3, 3);
      sheet().rowHeights.emplace_back(cell(std::string("A").append(fields[1])).row + 1, number(fields[2]));
    } else if (word == "cell") {
      need(fields, 3, 4);
      sheet().cells.push_back({cell(fields[1]), std::string(fields[2]), style(fields, 3)});
    } else if (word == "merge") {
      need(fields, 2, 2);
      const std::size_t colon = fields[1].find(':');
      if (colon == std::string_view::npos) fail("a merge needs a range \"A1:B2\"");
      cell(fields[1].substr(0, colon));
      cell(fields[1].substr(colon + 1));
      sheet().merges.emplace_back(fields[1]);
    } else if (word == "freeze") {
      need(fields, 2, 2);
      cell(fields[1]);
      sheet().freezeAt = std::string(fields[1]);
    } else if (word == "print") {
      need(fields, 2, 3);
      if (fields[1] != "portrait" && fields[1] != "landscape") fail("print takes portrait or landscape");
      sheet().landscape = fields[1] == "landscape";
      if (fields.size() == 3) {
        const std::size_t colon = fields[2].find(':');
        if (colon == std::string_view::npos) fail("heading rows are written \"5:6\"");
        const std::uint32_t first = cell("A" + std::string(fields[2].substr(0, colon))).row + 1;
        const std::uint32_t last = cell("A" + std::string(fields[2].substr(colon + 1))).row + 1;
        if (last < first) fail("heading rows run backwards");
        sheet().printRows = std::pair{first, last};
      }
    } else {
      fail("unknown instruction \"" + std::string(word) + "\"");
    }
  }

  int lineNumber_ = 0;
  TemplateSource source_;
  std::map<std::string, std::uint32_t> styles_;
};

}  // namespace

TemplateSource parseTemplateSource(std::string_view text) {
  TemplateSource source = Parser().parse(text);
  if (source.sheets.empty()) throw TemplateSourceError(0, "the source has no sheet");
  return source;
}

}  // namespace zel::tools
