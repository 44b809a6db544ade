#pragma once

// What a report reader produces: worksheet selections, cell and range writes and status updates, in the
// order the reader makes them. The worker forwards the writes to its workbook on its own thread and the
// status updates to the window on the main thread; tests record them and compare them with the cells they
// expect.

#include <string>
#include <string_view>

#include "reports/automation/value.h"

namespace zel::reports {

class ReportOutput {
 public:
  virtual ~ReportOutput() = default;

  // Selects worksheet `sheetIndex` (from 1) of the report's workbook for the writes that follow.
  virtual void selectSheet(int sheetIndex) = 0;

  // Writes one value into the range `from`:`to` (A1 names, the same name for one cell).
  virtual void writeCell(std::string_view from, std::string_view to, automation::Value value) = 0;

  // Writes a two-dimensional array (rows, then columns, from the range's top left cell) in one go.
  virtual void writeCells(std::string_view from, std::string_view to, automation::ValueArray values) = 0;

  // The same for a table handed over as its source; an output that keeps no workbook takes it whole.
  virtual void writeTable(std::string_view from, std::string_view to, automation::TableSource table) {
    writeCells(from, to, table.whole());
  }

  // The status line's text (UTF-8) and the gauge's position, 0 to 100.
  virtual void reportProgress(std::string_view status, int progress) = 0;
};

}  // namespace zel::reports
