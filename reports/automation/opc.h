#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

// The package conventions of Office Open XML: part names, relationships, content types.
namespace zel::automation::opc {

inline constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
inline constexpr std::string_view kPackageRelationshipsPart = "_rels/.rels";

struct Relationship {
  std::string id;
  std::string type;
  std::string target;  // as written: relative to the source part's folder, or from the root with "/"
  bool external = false;
};

// The relationships part of `part` ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels").
std::string relationshipsPartName(std::string_view part);

// The part that `target` names, seen from `sourcePart` ("" for the package itself), as a zip
// entry name ("xl/worksheets/sheet1.xml"); "" when it leaves the package.
std::string resolveTarget(std::string_view sourcePart, std::string_view target);

std::vector<Relationship> relationships(const pugi::xml_document& document);
// Adds a relationship of `type` to `target` under an id that no other relationship has; returns the id.
std::string addRelationship(pugi::xml_document& relationships, std::string_view type, std::string_view target);

// The type's last path segment ("officeDocument", "worksheet", "calcChain").
std::string_view typeName(std::string_view relationshipType);

// The content type that [Content_Types].xml gives `part` (an Override, else the Default of its
// extension); "" when none.
std::string contentType(const pugi::xml_document& types, std::string_view part);
void setOverride(pugi::xml_document& types, std::string_view part, std::string_view contentType);
void removeOverride(pugi::xml_document& types, std::string_view part);

}  // namespace zel::automation::opc
