#pragma once

// A report's calls applied to a workbook of the spreadsheet engine, without a window or a thread: the
// sheet selections and range writes go to the workbook, the status updates are counted.

#include <memory>
#include <string_view>

#include "reports/automation/workbook.h"
#include "reports/core/report_output.h"

namespace zel::reports::test {

class WorkbookOutput final : public ReportOutput {
 public:
  explicit WorkbookOutput(std::shared_ptr<automation::Workbook> workbook)
      : workbook_(std::move(workbook)), sheet_(workbook_->worksheet(1)) {}

  void selectSheet(int sheetIndex) override { sheet_ = workbook_->worksheet(sheetIndex); }
  void writeCell(std::string_view from, std::string_view to, automation::Value value) override {
    sheet_.range(from, to).setValue(value);
  }
  void writeCells(std::string_view from, std::string_view to, automation::ValueArray values) override {
    sheet_.range(from, to).setValue(values);
  }
  void reportProgress(std::string_view, int) override { ++statusUpdates; }

  long statusUpdates = 0;

 private:
  std::shared_ptr<automation::Workbook> workbook_;
  automation::Worksheet sheet_;
};

}  // namespace zel::reports::test
