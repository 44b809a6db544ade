#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace zel::automation {

// Parses the XML part `name`; AutomationError naming the part and the offset when it is not XML.
void parseXmlPart(pugi::xml_document& document, const std::string& data, std::string_view name);

// The document as UTF-8 text with the standard declaration, nothing else changed.
std::string xmlPartText(const pugi::xml_document& document);

// The node and everything in it as XML text, appended to `out`.
void appendNodeText(std::string& out, pugi::xml_node node);

// The first child element of `parent` named `name`, AutomationError naming `part` when missing.
pugi::xml_node requiredChild(pugi::xml_node parent, const char* name, std::string_view part);

}  // namespace zel::automation
