#pragma once

// A report reader's calls applied to a workbook opened from a template, as the worker applies them; the
// status updates go nowhere.

#include <memory>
#include <string_view>
#include <utility>

#include "reports/automation/workbook.h"
#include "reports/core/report_output.h"

namespace zel::reports {

class WorkbookOutput final : public ReportOutput {
 public:
  explicit WorkbookOutput(std::shared_ptr<automation::Workbook> workbook)
      : workbook_(std::move(workbook)), sheet_(workbook_->worksheet(1)) {}
  void activateSheet(int sheetIndex) override { sheet_ = workbook_->worksheet(sheetIndex); }
  void writeCell(std::string_view from, std::string_view to, automation::Value value) override {
    sheet_.range(from, to).setValue(value);
  }
  void writeCells(std::string_view from, std::string_view to, automation::ValueArray values) override {
    sheet_.range(from, to).setValue(values);
  }
  void updateStatus(std::string_view, int) override {}

 private:
  std::shared_ptr<automation::Workbook> workbook_;
  automation::Worksheet sheet_;
};

}  // namespace zel::reports
