/*
 * Keeps the workbook's shared-string table. open either parses the template's part or starts an
 * empty root, then records the root's namespace prefix and counts the template's items. add hands
 * out indexes after those items, each distinct text once. write emits the root's start tag, then
 * the template's children verbatim, with the added items inserted before any extLst, feeding the
 * text in batches through PartText. open must run before add or write.
 */
#include "reports/automation/shared_strings.h"

#include <cstring>
#include <limits>

#include "reports/automation/error.h"
#include "reports/automation/xml_part.h"
#include "reports/automation/xml_writer.h"

namespace zel::automation {

namespace {

constexpr const char* kNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The element's name without its namespace prefix.
std::string_view localName(std::string_view name) {
  // For example, "x:sst" gives "sst", and "sst" stays as it is.
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

void SharedStrings::open(std::string partName, const std::string* xml, std::size_t& memoryBudget) {
  partName_ = std::move(partName);
  if (!xml) {
    // A fresh root has no prefix and no items, so prefix_ stays empty and the first added text
    // gets index 0.
    document_.append_child("sst").append_attribute("xmlns").set_value(kNamespace);
    return;
  }
  parseXmlPart(document_, *xml, partName_, memoryBudget);
  const std::string_view root = document_.document_element().name();
  if (localName(root) != "sst") throw damagedPart(partName_, "is not a table of shared strings");
  // The local name is known to be "sst", so cutting its last three characters leaves the prefix:
  // "x:sst" gives "x:", and "sst" gives "".
  prefix_ = root.substr(0, root.size() - 3);
  const std::string item = prefix_ + "si";
  for (pugi::xml_node node = document_.document_element().child(item.c_str()); node;
       node = node.next_sibling(item.c_str()))
    ++templateItems_;
}

std::uint32_t SharedStrings::add(std::string_view text) {
  // Only added texts are in the map, so a text that the template already holds gets a new item of
  // its own.
  if (const auto found = indexes_.find(text); found != indexes_.end()) return found->second;
  if (templateItems_ + added_.size() >= std::numeric_limits<std::uint32_t>::max())
    throw AutomationError("package part " + partName_ + ": too many shared strings");
  const auto index = static_cast<std::uint32_t>(templateItems_ + added_.size());
  // A deque never moves its elements, so the string_view key into the new element stays valid as
  // more texts are added.
  indexes_.emplace(added_.emplace_back(text), index);
  return index;
}

void SharedStrings::write(PartText& out) {
  pugi::xml_node root = document_.document_element();
  // How often the workbook names its texts is no longer known; the count is optional.
  root.remove_attribute("count");
  pugi::xml_attribute unique = root.attribute("uniqueCount");
  if (!unique) unique = root.append_attribute("uniqueCount");
  unique.set_value(static_cast<unsigned long long>(templateItems_ + added_.size()));

  out.text() += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  appendElementStart(out.text(), root);
  bool addedWritten = false;
  const auto writeAdded = [&] {
    for (const std::string& text : added_) {
      xml::writeSharedString(out.text(), text, prefix_);
      out.elementDone();
    }
    addedWritten = true;
  };
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    // extLst must remain the last child, so the added items go in front of it.
    if (!addedWritten && localName(child.name()) == "extLst") writeAdded();  // the items come before it
    appendNodeText(out.text(), child);
    out.elementDone();
  }
  // With no extLst, the added items follow all of the template's children.
  if (!addedWritten) writeAdded();
  out.text().append("</").append(root.name()).append(">");
}

}  // namespace zel::automation
