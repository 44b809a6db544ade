#include "reports/automation/xml_part.h"

#include <algorithm>
#include <cstdlib>

#include "reports/automation/error.h"
#include "reports/automation/xml_writer.h"

namespace zel::automation {

namespace {

// pugixml takes all its memory through these functions. While a part is parsed on this thread, the
// budget of its package bounds what the parse may take; an allocation beyond it fails, and pugixml
// reports the parse as out of memory.
thread_local std::size_t* parseBudget = nullptr;

void* allocateXml(std::size_t size) {
  if (parseBudget != nullptr) {
    if (size > *parseBudget) return nullptr;
    *parseBudget -= size;
  }
  return std::malloc(size);
}

void freeXml(void* memory) { std::free(memory); }

// Installed before the first parse; what pugixml took before was taken by malloc as well.
void installXmlAllocator() {
  [[maybe_unused]] static const bool installed = [] {
    pugi::set_memory_management_functions(allocateXml, freeXml);
    return true;
  }();
}

class BudgetScope {
 public:
  explicit BudgetScope(std::size_t& budget) { parseBudget = &budget; }
  ~BudgetScope() { parseBudget = nullptr; }
  BudgetScope(const BudgetScope&) = delete;
  BudgetScope& operator=(const BudgetScope&) = delete;
};

// The deepest nesting of elements in `document`, found without recursion; stops counting past `limit`.
std::size_t nestingDepth(const pugi::xml_document& document, std::size_t limit) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  pugi::xml_node node = document.first_child();
  if (node) depth = 1;
  while (node) {
    deepest = std::max(deepest, depth);
    if (deepest > limit) return deepest;
    if (const pugi::xml_node child = node.first_child()) {
      node = child;
      ++depth;
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
    }
    if (node) node = node.next_sibling();
  }
  return deepest;
}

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

void appendElementStart(std::string& out, pugi::xml_node node) {
  out += '<';
  out += node.name();
  for (const pugi::xml_attribute a : node.attributes()) {
    out += ' ';
    out += a.name();
    out += '=';
    xml::appendAttributeValue(out, a.value());
  }
  out += '>';
}

AutomationError damagedPart(std::string_view part, const std::string& what) {
  return AutomationError(AutomationError::Kind::TemplateDamaged, std::string(part),
                         "package part " + std::string(part) + " " + what);
}

void parseXmlPart(pugi::xml_document& document, const std::string& data, std::string_view name,
                  std::size_t& memoryBudget) {
  installXmlAllocator();
  pugi::xml_parse_result result;
  {
    const BudgetScope scope(memoryBudget);
    result = document.load_buffer(data.data(), data.size(), kParseFlags);
  }
  if (result.status == pugi::status_out_of_memory) {
    document.reset();
    throw AutomationError(
        AutomationError::Kind::PartTooLarge, std::string(name),
        "package part " + std::string(name) + " too large: its XML needs more memory than a " + "workbook may take");
  }
  if (!result)
    throw damagedPart(
        name, std::string("is not XML: ") + result.description() + " at offset " + std::to_string(result.offset));
  if (!document.document_element()) throw damagedPart(name, "is not XML: no element");
  if (nestingDepth(document, kMaxXmlDepth) > kMaxXmlDepth) {
    document.reset();
    throw damagedPart(name, "nests its elements more than " + std::to_string(kMaxXmlDepth) + " deep");
  }
}

std::string xmlPartText(const pugi::xml_document& document) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling())
    if (node.type() != pugi::node_declaration) appendNodeText(out, node);
  return out;
}

pugi::xml_node requiredChild(pugi::xml_node parent, const char* name, std::string_view part) {
  pugi::xml_node child = parent.child(name);
  if (!child) throw damagedPart(part, "has no <" + std::string(name) + ">");
  return child;
}

}  // namespace zel::automation
