/*
 * Opens a spreadsheet package as an ordinary workbook and writes it back. The constructor reads
 * the zip and parses the content types, the main part and its relationships, all from one shared
 * XML byte budget. It turns a template's main type into a workbook, lists the worksheet parts, and
 * records which cell formats are Text. It also prepares the shared strings, drops the calculation
 * chain and asks for full recalculation on load. Worksheets are parsed only when worksheet() first
 * asks for them and are kept by part name. save() writes back the changed XML, and package_.write
 * makes the changed worksheets and shared strings.
 */
#include "reports/automation/workbook_document.h"

#include <array>
#include <cstring>
#include <set>

#include "reports/automation/error.h"
#include "reports/automation/opc.h"
#include "reports/automation/xml_part.h"

namespace zel::automation {

namespace {

constexpr std::string_view kWorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
constexpr std::string_view kTemplateType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
constexpr std::string_view kSharedStringsType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
constexpr std::string_view kSharedStringsRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";

// Children of <workbook> that follow <calcPr>, in schema order.
constexpr std::array<const char*, 9> kAfterCalcPr = {"oleSize",        "customWorkbookViews", "pivotCaches",
                                                     "smartTagPr",     "smartTagTypes",       "webPublishing",
                                                     "fileRecoveryPr", "webPublishObjects",   "extLst"};

// The relationship id of a <sheet> (r:id, whatever the prefix is called).
std::string_view sheetRelationshipId(pugi::xml_node sheet) {
  // Any prefix is accepted, so "r:id" and "x:id" both match; a bare ":id" is too short to count.
  // With no match the id is empty.
  for (const pugi::xml_attribute a : sheet.attributes()) {
    const std::string_view name = a.name();
    if (name.size() > 3 && name.ends_with(":id")) return a.value();
  }
  return {};
}

// An existing attribute is overwritten rather than duplicated.
void setAttribute(pugi::xml_node node, const char* name, const char* value) {
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) attribute = node.append_attribute(name);
  attribute.set_value(value);
}

}  // namespace

WorkbookDocument::WorkbookDocument(std::string_view zipBytes, std::string source, const PackageLimits& limits)
    : source_(std::move(source)), xmlBudget_(limits.maxXmlMemory) {
  // Every AutomationError from reading is rethrown through inTemplate so that it names source_;
  // each step needs the ones before it, e.g. turnIntoWorkbook needs both contentTypes_ and
  // mainPart_.
  try {
    package_ = ZipPackage::read(zipBytes, limits);
    parseXmlPart(contentTypes_, package_.part(opc::kContentTypesPart), opc::kContentTypesPart, xmlBudget_);
    readMainPart();
    turnIntoWorkbook();
    parseXmlPart(workbook_, package_.part(mainPart_), mainPart_, xmlBudget_);
    if (std::strcmp(workbook_.document_element().name(), "workbook") != 0)
      throw AutomationError("package part " + mainPart_ + " is not a workbook");
    const std::string relationshipsPart = opc::relationshipsPartName(mainPart_);
    parseXmlPart(workbookRelationships_, package_.part(relationshipsPart), relationshipsPart, xmlBudget_);
    readWorksheets();
    readTextStyles();
    readSharedStrings();
    removeCalculationChain();
    requestFullCalculation();
  } catch (const AutomationError& e) {
    throw e.inTemplate(source_);
  }
}

void WorkbookDocument::readMainPart() {
  pugi::xml_document relationships;
  parseXmlPart(relationships, package_.part(opc::kPackageRelationshipsPart), opc::kPackageRelationshipsPart,
               xmlBudget_);
  // Every internal officeDocument relationship overwrites mainPart_, so the last one wins; the
  // empty base resolves the target from the package root.
  for (const opc::Relationship& r : opc::relationships(relationships))
    if (opc::typeName(r.type) == "officeDocument" && !r.external) mainPart_ = opc::resolveTarget("", r.target);
  if (mainPart_.empty() || !package_.contains(mainPart_)) throw AutomationError("not a workbook: no main part");
}

void WorkbookDocument::turnIntoWorkbook() {
  const std::string type = opc::contentType(contentTypes_, mainPart_);
  // A template's main part gets the workbook content type, so the stored package opens as an
  // ordinary workbook; any type other than these two is refused.
  if (type == kTemplateType)
    opc::setOverride(contentTypes_, mainPart_, kWorkbookType);
  else if (type != kWorkbookType)
    throw AutomationError("not a workbook: the main part is " + type);
}

void WorkbookDocument::readWorksheets() {
  const auto relationships = opc::relationships(workbookRelationships_);
  const pugi::xml_node sheets = requiredChild(workbook_.document_element(), "sheets", mainPart_);
  // A <sheet> whose id finds no internal worksheet relationship adds no part, so worksheet numbers
  // count only the sheets that have one.
  for (const pugi::xml_node sheet : sheets.children("sheet")) {
    const std::string_view id = sheetRelationshipId(sheet);
    for (const opc::Relationship& r : relationships) {
      if (r.id != id || opc::typeName(r.type) != "worksheet" || r.external) continue;
      std::string part = opc::resolveTarget(mainPart_, r.target);
      if (!package_.contains(part))
        throw AutomationError("worksheet \"" + std::string(sheet.attribute("name").value()) + "\": part " + part +
                              " missing");
      worksheetParts_.push_back(std::move(part));
    }
  }
}

void WorkbookDocument::readTextStyles() {
  // 49 is SpreadsheetML's built-in Text number format, "@".
  constexpr std::uint32_t kBuiltInTextFormat = 49;
  std::string part;
  for (const opc::Relationship& r : opc::relationships(workbookRelationships_))
    if (opc::typeName(r.type) == "styles" && !r.external) part = opc::resolveTarget(mainPart_, r.target);
  // Without a styles part, textStyles_ stays empty.
  if (part.empty() || !package_.contains(part)) return;
  pugi::xml_document styles;
  parseXmlPart(styles, package_.part(part), part, xmlBudget_);
  const pugi::xml_node root = styles.document_element();
  std::set<std::uint32_t> textFormats{kBuiltInTextFormat};
  // Custom formats whose code is "@" join the set. E.g. numFmt 164 with code "@" and xfs with
  // numFmtId 0, 49 and 164 give textStyles_ {false, true, true}, indexed by xf position.
  for (const pugi::xml_node format : root.child("numFmts").children("numFmt"))
    if (std::string_view(format.attribute("formatCode").value()) == "@")
      textFormats.insert(format.attribute("numFmtId").as_uint());
  for (const pugi::xml_node xf : root.child("cellXfs").children("xf"))
    textStyles_.push_back(textFormats.contains(xf.attribute("numFmtId").as_uint()));
}

void WorkbookDocument::readSharedStrings() {
  // The first internal relationship with a nonempty target is taken; it already names the part, so
  // save adds no second relationship for it.
  for (const opc::Relationship& r : opc::relationships(workbookRelationships_)) {
    if (opc::typeName(r.type) != "sharedStrings" || r.external) continue;
    const std::string part = opc::resolveTarget(mainPart_, r.target);
    if (part.empty()) continue;
    sharedStrings_.open(part, package_.find(part), xmlBudget_);
    sharedStringsListed_ = true;
    return;
  }
  // None yet: a part of that name beside the workbook's, made when a text is shared.
  const std::string folder = mainPart_.substr(0, mainPart_.rfind('/') + 1);
  std::string part = folder + "sharedStrings.xml";
  for (int n = 2; package_.contains(part); ++n) part = folder + "sharedStrings" + std::to_string(n) + ".xml";
  sharedStrings_.open(part, nullptr, xmlBudget_);
}

// Names the part of the shared strings in the workbook's relationships and the content types, when they
// do not yet name it.
void WorkbookDocument::addSharedStringsPart() {
  const std::string& part = sharedStrings_.partName();
  if (opc::contentType(contentTypes_, part) != kSharedStringsType)
    opc::setOverride(contentTypes_, part, kSharedStringsType);
  if (sharedStringsListed_) return;
  const std::string folder = mainPart_.substr(0, mainPart_.rfind('/') + 1);
  // The target is relative to the workbook's folder: "xl/sharedStrings.xml" becomes
  // "sharedStrings.xml". relationshipsChanged_ makes save rewrite the relationships part.
  opc::addRelationship(workbookRelationships_, kSharedStringsRelationship, part.substr(folder.size()));
  relationshipsChanged_ = true;
  sharedStringsListed_ = true;
}

void WorkbookDocument::removeCalculationChain() {
  pugi::xml_node root = workbookRelationships_.document_element();
  for (pugi::xml_node node = root.child("Relationship"); node;) {
    // The next sibling is taken before the node may be removed, so the walk goes on past it.
    const pugi::xml_node next = node.next_sibling("Relationship");
    // Each calcChain relationship loses its part, its content type override and itself.
    if (opc::typeName(node.attribute("Type").value()) == "calcChain") {
      const std::string part = opc::resolveTarget(mainPart_, node.attribute("Target").value());
      package_.remove(part);
      opc::removeOverride(contentTypes_, part);
      root.remove_child(node);
      relationshipsChanged_ = true;
    }
    node = next;
  }
}

void WorkbookDocument::requestFullCalculation() {
  pugi::xml_node root = workbook_.document_element();
  pugi::xml_node calcPr = root.child("calcPr");
  if (!calcPr) {
    pugi::xml_node before;
    for (pugi::xml_node child = root.first_child(); child && !before; child = child.next_sibling())
      for (const char* name : kAfterCalcPr)
        if (std::strcmp(child.name(), name) == 0) before = child;
    // calcPr goes before the first child that the schema places after it, else at the end: with
    // <sheets> and <extLst> it lands before <extLst>.
    calcPr = before ? root.insert_child_before("calcPr", before) : root.append_child("calcPr");
  }
  // An existing fullCalcOnLoad is overwritten.
  setAttribute(calcPr, "fullCalcOnLoad", "1");
}

WorksheetPart& WorkbookDocument::worksheet(int number) {
  // E.g. number 0 in a workbook of three sheets gives "no worksheet 0 (the workbook has 3)".
  if (number < 1 || number > worksheetCount())
    throw AutomationError(
        AutomationError::Kind::NoWorksheet, std::to_string(number),
        "no worksheet " + std::to_string(number) + " (the workbook has " + std::to_string(worksheetCount()) + ")")
        .inTemplate(source_);
  const std::string& name = worksheetParts_[static_cast<std::size_t>(number - 1)];
  // Keyed by part name, so worksheet numbers that name the same part get one shared WorksheetPart.
  if (const auto found = loaded_.find(name); found != loaded_.end()) return *found->second;
  try {
    auto part = std::make_unique<WorksheetPart>(package_.part(name), name, xmlBudget_);
    part->data().setTextStyles(textStyles_);
    // The part keeps the address of sharedStrings_, which is why a WorkbookDocument cannot be
    // copied.
    part->data().setSharedStrings(&sharedStrings_);
    return *loaded_.emplace(name, std::move(part)).first->second;
  } catch (const AutomationError& e) {
    throw e.inTemplate(source_);
  }
}

void WorkbookDocument::save(ByteSink& sink) {
  // This edits the content types and relationships, so it must run before they are turned to text
  // below.
  if (sharedStrings_.changed()) addSharedStringsPart();
  package_.set(opc::kContentTypesPart, xmlPartText(contentTypes_));
  package_.set(mainPart_, xmlPartText(workbook_));
  if (relationshipsChanged_) package_.set(opc::relationshipsPartName(mainPart_), xmlPartText(workbookRelationships_));
  // Views into worksheetParts_, whose strings outlive the loop; a part named by several worksheets
  // is handled once.
  std::set<std::string_view> stored;
  std::map<std::string, PartProducer, std::less<>> written;
  for (int number = 1; number <= worksheetCount(); ++number) {
    const std::string& name = worksheetParts_[static_cast<std::size_t>(number - 1)];
    if (!stored.insert(name).second) continue;
    // A worksheet that was not written and holds no formula stays as the template had it.
    if (!loaded_.contains(name) && package_.part(name).find("<f") == std::string::npos) continue;
    // Loading here parses the part from the XML budget and can throw like worksheet() does.
    WorksheetPart& part = worksheet(number);
    // The producer holds part by reference; it stays valid because loaded_ owns it until
    // package_.write has run.
    if (part.data().changed() || part.hasFormulas())
      written.emplace(part.partName(), [&part](PartText& out) { part.write(out); });
  }
  if (sharedStrings_.changed()) {
    // A new shared strings part is first added empty, so that the package contains it before its
    // producer is given.
    if (!package_.contains(sharedStrings_.partName())) package_.set(sharedStrings_.partName(), {});
    written.emplace(sharedStrings_.partName(), [this](PartText& out) { sharedStrings_.write(out); });
  }
  package_.write(sink, written);
}

std::string WorkbookDocument::save() {
  // StringSink collects the whole package in memory, unlike storing, which streams it.
  StringSink sink;
  save(sink);
  return sink.take();
}

}  // namespace zel::automation
