#include "reports/workers/spreadsheet_connection.h"

#include <QString>

#include "platform/drives.h"
#include "reports/automation/application.h"
#include "reports/automation/error.h"

namespace zel::reports {

void SpreadsheetConnection::openTemplate(const std::filesystem::path& templatePath, char decimalSeparator) {
  release();
  try {
    workbook_ = automation::Application::instance().openWorkbook(templatePath, decimalSeparator);
  } catch (const automation::AutomationError& error) {
    // What the report ends with at its first sheet, told as a fault of the template.
    openError_ = error.templateFile().empty() ? error.inTemplate(templatePath.string()) : error;
    throw;
  }
}

void SpreadsheetConnection::setWorksheet(int sheetIndex) {
  // Only the workbook this report opened: with none, there is nothing to activate.
  if (!workbook_) throw openError_;
  sheet_ = workbook_->worksheet(sheetIndex);
}

automation::Worksheet& SpreadsheetConnection::sheet() {
  if (!sheet_) throw automation::AutomationError("no worksheet selected");
  return *sheet_;
}

namespace {

// Runs `write` on the range `from`:`to`; a failure names the range.
template <typename Write>
void writeRange(std::string_view from, std::string_view to, Write&& write) {
  try {
    write();
  } catch (const automation::AutomationError& error) {
    throw error.inRange(std::string(from) + ":" + std::string(to));
  }
}

}  // namespace

void SpreadsheetConnection::writeCell(std::string_view from, std::string_view to, const automation::Value& value) {
  writeRange(from, to, [&] {
    range_ = sheet().range(from, to);
    range_->setValue(value);
  });
}

void SpreadsheetConnection::writeCells(std::string_view from, std::string_view to, automation::ValueArray values) {
  writeRange(from, to, [&] {
    range_ = sheet().range(from, to);
    range_->setValue(std::move(values));
  });
}

void SpreadsheetConnection::writeTable(std::string_view from, std::string_view to, automation::TableSource table) {
  writeRange(from, to, [&] {
    range_ = sheet().range(from, to);
    range_->setValue(std::move(table));
  });
}

std::optional<std::filesystem::path> SpreadsheetConnection::store() {
  if (!workbook_) return std::nullopt;
  return workbook_->store();
}

void SpreadsheetConnection::release() {
  range_.reset();
  sheet_.reset();
  workbook_.reset();
}

}  // namespace zel::reports
