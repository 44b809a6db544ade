/*
 * Reads and edits the bookkeeping of an Office Open XML package held as pugixml documents. It maps
 * a part to its relationships part and resolves relationship targets to zip entry names. It also
 * lists and adds relationships, and looks up or changes the content type that [Content_Types].xml
 * gives a part. Part names are taken without a leading slash. One is added when they are matched
 * against Override entries, and that match ignores letter case.
 */
#include "reports/automation/opc.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace zel::automation::opc {

namespace {

// Appended rather than "literal" + string: GCC 12 at -O3 reports a false -Wrestrict inside the latter.
std::string partNameAttribute(std::string_view part) { return std::string("/").append(part); }

// The cast to unsigned char is needed because tolower is undefined for negative char values other
// than EOF.
bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Only the first matching Override is found; a null node, which tests false, means there is none.
pugi::xml_node findOverride(const pugi::xml_document& types, std::string_view part) {
  const std::string name = partNameAttribute(part);
  for (pugi::xml_node node : types.document_element().children("Override"))
    if (equalNoCase(node.attribute("PartName").value(), name)) return node;
  return {};
}

}  // namespace

std::string relationshipsPartName(std::string_view part) {
  // A part without a folder gets "_rels/" directly: the package itself, "", maps to "_rels/.rels".
  const auto slash = part.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? "" : part.substr(0, slash + 1);
  const std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
  return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

std::string resolveTarget(std::string_view sourcePart, std::string_view target) {
  std::vector<std::string> segments;
  // A relative target starts from the source part's folder, so "xl/workbook.xml" gives the segment
  // "xl"; an absolute target starts from the root.
  if (!target.starts_with('/')) {
    const auto slash = sourcePart.rfind('/');
    std::string_view folder = slash == std::string_view::npos ? "" : sourcePart.substr(0, slash);
    while (!folder.empty()) {
      const auto next = folder.find('/');
      segments.emplace_back(folder.substr(0, next));
      folder = next == std::string_view::npos ? "" : folder.substr(next + 1);
    }
  }
  while (!target.empty()) {
    const auto next = target.find('/');
    const std::string_view segment = target.substr(0, next);
    target = next == std::string_view::npos ? "" : target.substr(next + 1);
    // Empty segments from doubled or trailing slashes, and ".", are skipped. From
    // "xl/worksheets/sheet1.xml", "../drawings/d1.xml" gives "xl/drawings/d1.xml".
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // A ".." above the root leaves the package.
      if (segments.empty()) return "";
      segments.pop_back();
    } else {
      segments.emplace_back(segment);
    }
  }
  std::string name;
  for (const auto& s : segments) name += (name.empty() ? "" : "/") + s;
  return name;
}

std::vector<Relationship> relationships(const pugi::xml_document& document) {
  std::vector<Relationship> result;
  for (pugi::xml_node node : document.document_element().children("Relationship"))
    result.push_back({node.attribute("Id").value(), node.attribute("Type").value(), node.attribute("Target").value(),
                      std::string_view(node.attribute("TargetMode").value()) == "External"});
  return result;
}

std::string addRelationship(pugi::xml_document& relationships, std::string_view type, std::string_view target) {
  std::set<std::string, std::less<>> taken;
  for (const Relationship& r : opc::relationships(relationships)) taken.insert(r.id);
  std::string id;
  // The search starts at the count plus one and steps up to the first free id. With rId1 and rId3
  // taken, it tries rId3, which is taken, and returns rId4.
  for (std::size_t n = taken.size() + 1; id.empty() || taken.contains(id); ++n) id = "rId" + std::to_string(n);
  pugi::xml_node node = relationships.document_element().append_child("Relationship");
  node.append_attribute("Id").set_value(id.c_str());
  // Copied into strings because a string_view need not end in a null byte.
  node.append_attribute("Type").set_value(std::string(type).c_str());
  node.append_attribute("Target").set_value(std::string(target).c_str());
  return id;
}

std::string_view typeName(std::string_view relationshipType) {
  const auto slash = relationshipType.rfind('/');
  return slash == std::string_view::npos ? relationshipType : relationshipType.substr(slash + 1);
}

std::string contentType(const pugi::xml_document& types, std::string_view part) {
  // An Override for the part wins over the Default of its extension.
  if (pugi::xml_node node = findOverride(types, part)) return node.attribute("ContentType").value();
  const auto dot = part.rfind('.');
  // A part name without a dot has no extension, so no Default applies.
  if (dot == std::string_view::npos) return "";
  for (pugi::xml_node node : types.document_element().children("Default"))
    if (equalNoCase(node.attribute("Extension").value(), part.substr(dot + 1)))
      return node.attribute("ContentType").value();
  return "";
}

void setOverride(pugi::xml_document& types, std::string_view part, std::string_view contentType) {
  pugi::xml_node node = findOverride(types, part);
  // A missing Override is made with the slashed part name; an existing one keeps its PartName as
  // written.
  if (!node) {
    node = types.document_element().append_child("Override");
    node.append_attribute("PartName").set_value(partNameAttribute(part).c_str());
  }
  pugi::xml_attribute attribute = node.attribute("ContentType");
  // A ContentType attribute is added if absent, otherwise its value is replaced.
  if (!attribute) attribute = node.append_attribute("ContentType");
  attribute.set_value(std::string(contentType).c_str());
}

void removeOverride(pugi::xml_document& types, std::string_view part) {
  // Only the first matching Override is removed.
  if (pugi::xml_node node = findOverride(types, part)) types.document_element().remove_child(node);
}

}  // namespace zel::automation::opc
