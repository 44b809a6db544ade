#include "reports/workers/spreadsheet_connection.h"

#include "reports/automation/application.h"
#include "reports/automation/error.h"

namespace zel::reports {

void SpreadsheetConnection::openTemplate(const std::filesystem::path& templatePath) {
  release();
  try {
    workbook_ = automation::Application::instance().openWorkbook(templatePath);
  } catch (const automation::AutomationError& error) {
    openError_ = error.what();
    throw;
  }
}

void SpreadsheetConnection::activateSheet(int sheetIndex) {
  // Only the workbook this report opened: with none, there is nothing to activate.
  if (!workbook_) throw automation::AutomationError("шаблон не открыт: " + openError_);
  sheet_ = workbook_->worksheet(sheetIndex);
}

automation::Worksheet& SpreadsheetConnection::sheet() {
  if (!sheet_) throw automation::AutomationError("нет выбранного листа");
  return *sheet_;
}

void SpreadsheetConnection::writeCell(std::string_view from, std::string_view to, const automation::Value& value) {
  range_ = sheet().range(from, to);
  range_->setValue(value);
}

void SpreadsheetConnection::writeCells(std::string_view from, std::string_view to,
                                       const automation::ValueArray& values) {
  range_ = sheet().range(from, to);
  range_->setValue(values);
}

std::optional<SpreadsheetConnection::Shown> SpreadsheetConnection::show() {
  if (!workbook_) return std::nullopt;
  Shown shown;
  shown.file = workbook_->show(&shown.opened);
  return shown;
}

void SpreadsheetConnection::release() {
  range_.reset();
  sheet_.reset();
  workbook_.reset();
}

}  // namespace zel::reports
