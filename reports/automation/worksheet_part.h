#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "reports/automation/sheet_data.h"
#include "reports/automation/zip_package.h"

namespace zel::automation {

// A worksheet part of the package: its XML with the rows of <sheetData> taken out into a
// SheetData, so that large ranges are written into the rows and streamed out as text. The
// results saved with its formulas are dropped, so that they are computed on opening.
class WorksheetPart {
 public:
  // AutomationError naming `partName` when `xml` is not a worksheet; parsing takes its memory from
  // `memoryBudget` (see parseXmlPart).
  WorksheetPart(const std::string& xml, std::string partName, std::size_t& memoryBudget);

  const std::string& partName() const { return partName_; }
  SheetData& data() { return data_; }
  const SheetData& data() const { return data_; }
  bool hasFormulas() const { return hasFormulas_; }

  // The worksheet as XML: everything outside <sheetData> as the template had it (the dimension
  // brought up to the cells it now holds), then the rows; made into `out` a batch at a time, so that
  // a large sheet is never held whole.
  void write(PartText& out);
  std::string text();  // all of it at once

 private:
  void readColumnStyles();
  void readRows(pugi::xml_node sheetData);
  void putInColumnOrder(std::vector<Cell>& cells, std::uint32_t row) const;
  void updateDimension();

  std::string partName_;
  pugi::xml_document document_;
  SheetData data_;
  bool hasFormulas_ = false;
};

}  // namespace zel::automation
