#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>

#include "reports/automation/error.h"

namespace zel::automation {

// Elements nested deeper than this are refused: no workbook part needs more, and some of pugixml's
// operations (removing a node among them) recurse once per level.
inline constexpr std::size_t kMaxXmlDepth = 256;

// Parses the XML part `name`, taking the memory that its document needs from `memoryBudget` (bytes);
// AutomationError naming the part when it is not XML, needs more memory than is left, or nests its
// elements deeper than kMaxXmlDepth.
void parseXmlPart(pugi::xml_document& document, const std::string& data, std::string_view name,
                  std::size_t& memoryBudget);

// The document as UTF-8 text with the standard declaration, nothing else changed.
std::string xmlPartText(const pugi::xml_document& document);

// The node and everything in it as XML text, appended to `out`.
void appendNodeText(std::string& out, pugi::xml_node node);

// The start tag of element `node` with its attributes, appended to `out`: its content and end tag are the
// caller's to write.
void appendElementStart(std::string& out, pugi::xml_node node);

// The fault of a package part that is damaged: `what` (lower case, after the part's name).
AutomationError damagedPart(std::string_view part, const std::string& what);

// The first child element of `parent` named `name`, AutomationError naming `part` when missing.
pugi::xml_node requiredChild(pugi::xml_node parent, const char* name, std::string_view part);

}  // namespace zel::automation
