#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "reports/automation/part_text.h"

namespace zel::automation {

// The workbook's table of shared strings (its sharedStrings part), which cells name by index: a text
// written to a range is held here once and every cell of the range names it. The template's items stay
// as they are, at their indexes, so that its cells keep naming theirs; texts added while a report is
// written follow them, each once.
class SharedStrings {
 public:
  // The table of part `partName`; `xml` is the template's part, null when the template has none (the part
  // is then made when a text is added). Parsing takes its memory from `memoryBudget` (see parseXmlPart);
  // AutomationError naming the part when it is not a table of shared strings.
  void open(std::string partName, const std::string* xml, std::size_t& memoryBudget);

  const std::string& partName() const { return partName_; }
  // The index of `text`: an item added after the others, or the one added before for the same text.
  std::uint32_t add(std::string_view text);
  // Whether texts were added: only then is the part written anew.
  bool changed() const { return !added_.empty(); }

  // The part's XML: the template's items as they were, then the added ones.
  void write(PartText& out);

 private:
  std::string partName_;
  pugi::xml_document document_;  // the template's table, or an empty one
  std::string prefix_;           // the namespace prefix of its elements, with its colon ("" or "x:")
  std::uint32_t templateItems_ = 0;
  std::deque<std::string> added_;  // never moved, so that the keys below stay valid
  std::unordered_map<std::string_view, std::uint32_t> indexes_;
};

}  // namespace zel::automation
