#include "reports/automation/xml_part.h"

#include "reports/automation/error.h"

namespace zel::automation {

namespace {

// Everything kept as it stands: white space, comments, processing instructions, attribute values.
constexpr unsigned kParseFlags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_ws_pcdata |
                                 pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration;

struct StringWriter : pugi::xml_writer {
  std::string& out;
  explicit StringWriter(std::string& target) : out(target) {}
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

void appendNodeText(std::string& out, pugi::xml_node node) {
  StringWriter writer(out);
  node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
}

void parseXmlPart(pugi::xml_document& document, const std::string& data, std::string_view name) {
  const auto result = document.load_buffer(data.data(), data.size(), kParseFlags);
  if (!result)
    throw AutomationError("package part " + std::string(name) + " is not XML: " + result.description() + " at offset " +
                          std::to_string(result.offset));
  if (!document.document_element())
    throw AutomationError("package part " + std::string(name) + " is not XML: no element");
}

std::string xmlPartText(const pugi::xml_document& document) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling())
    if (node.type() != pugi::node_declaration) appendNodeText(out, node);
  return out;
}

pugi::xml_node requiredChild(pugi::xml_node parent, const char* name, std::string_view part) {
  pugi::xml_node child = parent.child(name);
  if (!child) throw AutomationError("package part " + std::string(part) + " has no <" + name + ">");
  return child;
}

}  // namespace zel::automation
