#pragma once

#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "reports/automation/shared_strings.h"
#include "reports/automation/worksheet_part.h"
#include "reports/automation/zip_package.h"

namespace zel::automation {

// A workbook opened from a template (.xltx) or a workbook (.xlsx) package, as a spreadsheet
// program opens a template: an ordinary workbook that keeps everything the template holds, whose
// formulas are recalculated when it is next opened. No Qt, no files: bytes in, bytes out.
class WorkbookDocument {
 public:
  // AutomationError, naming `source`, when the bytes are not a readable workbook package.
  WorkbookDocument(std::string_view zipBytes, std::string source, const PackageLimits& limits = {});
  // Its sheets hold the address of its shared strings.
  WorkbookDocument(const WorkbookDocument&) = delete;
  WorkbookDocument& operator=(const WorkbookDocument&) = delete;

  int worksheetCount() const { return static_cast<int>(worksheetParts_.size()); }
  // Worksheet `number`, counted from 1 in the workbook's order; AutomationError outside. Worksheets
  // that name the same part share it: it is read once.
  WorksheetPart& worksheet(int number);

  // The workbook as the bytes of an .xlsx package: parts that nothing changed are as the
  // template had them, copied without being unpacked and packed again; worksheets with formulas lose
  // the results saved with them. Written worksheets are made and deflated piece by piece into `sink`.
  void save(ByteSink& sink);
  std::string save();

 private:
  void readMainPart();
  void turnIntoWorkbook();
  void readWorksheets();
  void removeCalculationChain();
  void requestFullCalculation();
  void readTextStyles();
  void readSharedStrings();
  void addSharedStringsPart();

  std::string source_;
  ZipPackage package_;
  pugi::xml_document contentTypes_;
  std::string mainPart_;
  pugi::xml_document workbook_;
  pugi::xml_document workbookRelationships_;
  bool relationshipsChanged_ = false;
  std::size_t xmlBudget_;                    // bytes that parsing more parts may still take
  std::vector<std::string> worksheetParts_;  // by worksheet number; one part may be named more than once
  std::map<std::string, std::unique_ptr<WorksheetPart>, std::less<>> loaded_;  // by part name
  std::vector<bool> textStyles_;  // by cell format index: whose number format is Text ("@")
  SharedStrings sharedStrings_;
  bool sharedStringsListed_ = false;  // the workbook's relationships and the content types name its part
};

}  // namespace zel::automation
