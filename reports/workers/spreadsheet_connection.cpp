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
    // What the status line says when the report then ends: the template as the user sees paths.
    const std::string shown =
        platform::driveLetterFilePath(QString::fromStdString(templatePath.string())).toStdString();
    std::error_code missing;
    openError_ = std::filesystem::is_regular_file(templatePath, missing)
                     ? "шаблон " + shown + " не открывается как книга (" + error.what() + ")"
                     : "нет шаблона " + shown;
    throw;
  }
}

void SpreadsheetConnection::activateSheet(int sheetIndex) {
  // Only the workbook this report opened: with none, there is nothing to activate.
  if (!workbook_) throw automation::AutomationError(openError_);
  sheet_ = workbook_->worksheet(sheetIndex);
}

automation::Worksheet& SpreadsheetConnection::sheet() {
  if (!sheet_) throw automation::AutomationError("нет выбранного листа");
  return *sheet_;
}

namespace {

// Runs `write` on the range `from`:`to`; a failure names the range.
template <typename Write>
void writeRange(std::string_view from, std::string_view to, Write&& write) {
  try {
    write();
  } catch (const automation::AutomationError& error) {
    throw automation::AutomationError("ячейки " + std::string(from) + ":" + std::string(to) + ": " + error.what());
  }
}

}  // namespace

void SpreadsheetConnection::writeCell(std::string_view from, std::string_view to, const automation::Value& value) {
  writeRange(from, to, [&] {
    range_ = sheet().range(from, to);
    range_->setValue(value);
  });
}

void SpreadsheetConnection::writeCells(std::string_view from, std::string_view to,
                                       const automation::ValueArray& values) {
  writeRange(from, to, [&] {
    range_ = sheet().range(from, to);
    range_->setValue(values);
  });
}

std::optional<SpreadsheetConnection::Shown> SpreadsheetConnection::show() {
  if (!workbook_) return std::nullopt;
  Shown shown;
  try {
    shown.file = workbook_->show(&shown.opened);
  } catch (const automation::AutomationError& error) {
    throw automation::AutomationError(std::string("книга не сохранена: ") + error.what());
  }
  return shown;
}

void SpreadsheetConnection::release() {
  range_.reset();
  sheet_.reset();
  workbook_.reset();
}

}  // namespace zel::reports
