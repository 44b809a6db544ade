#pragma once

// A report's connection to the spreadsheet engine, in place of the application, workbook, worksheet and
// range objects of spreadsheet automation. Used by one thread at a time: the report worker's own.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "reports/automation/error.h"
#include "reports/automation/workbook.h"

namespace zel::reports {

class SpreadsheetConnection {
 public:
  // Attaches to the application and opens a workbook from the template, with the user's decimal separator;
  // AutomationError when the template is missing or not a workbook, and then there is no workbook.
  void openTemplate(const std::filesystem::path& templatePath, char decimalSeparator);

  // The worksheet that the writes go to (Worksheets(n).Activate); AutomationError without a workbook or such
  // a sheet.
  void setWorksheet(int sheetIndex);
  // Range(from:to).Value = value; AutomationError without a sheet or for a bad cell name.
  void writeCell(std::string_view from, std::string_view to, const automation::Value& value);
  void writeCells(std::string_view from, std::string_view to, automation::ValueArray values);
  void writeTable(std::string_view from, std::string_view to, automation::TableSource table);

  // The storing half of Visible = true: stores the workbook under the reports folder and returns the file,
  // for the desktop to open. Nothing without a workbook. AutomationError as Workbook::store says, or the
  // failure of writing a table's range when one of its values is one that no cell holds.
  std::optional<std::filesystem::path> store();

  // Lets go of the workbook, the sheet and the range.
  void release();

 private:
  automation::Worksheet& sheet();

  std::shared_ptr<automation::Workbook> workbook_;
  std::optional<automation::Worksheet> sheet_;
  std::optional<automation::Range> range_;
  automation::AutomationError openError_{"no template opened"};  // why the template did not open
};

}  // namespace zel::reports
