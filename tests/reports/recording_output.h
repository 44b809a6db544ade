#pragma once

// A ReportOutput that records what a reader does, for tests that compare it with the cells they expect,
// and a small fixture that holds a description, a data file and the context over them.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/core/report_context.h"

namespace zel::reports::test {

struct Recorded {
  enum class Kind { Sheet, Cell, Cells, Status };
  Kind kind;
  int number = 0;                       // the sheet (Sheet) or the progress (Status)
  std::string from, to;                 // the range (Cell, Cells); the status text (Status, in `from`)
  automation::Value value;              // Cell
  automation::ValueArray values{0, 0};  // Cells
  bool bySource = false;                // Cells: the table was handed over as its source
};

class RecordingOutput final : public ReportOutput {
 public:
  void selectSheet(int sheetIndex) override { events.push_back({Recorded::Kind::Sheet, sheetIndex, {}, {}, {}}); }
  void writeCell(std::string_view from, std::string_view to, automation::Value value) override {
    events.push_back({Recorded::Kind::Cell, 0, std::string(from), std::string(to), std::move(value)});
  }
  void writeCells(std::string_view from, std::string_view to, automation::ValueArray values) override {
    Recorded event{Recorded::Kind::Cells, 0, std::string(from), std::string(to), {}};
    event.values = std::move(values);
    events.push_back(std::move(event));
  }
  // A table handed over as its source is recorded as the table that its windows of a few rows make, as a
  // workbook makes it.
  void writeTable(std::string_view from, std::string_view to, automation::TableSource table) override {
    constexpr std::size_t kWindowRows = 7;
    automation::ValueArray values(table.rows, table.columns);
    for (std::size_t first = 0; first < table.rows; first += kWindowRows) {
      automation::ValueArray window(std::min(kWindowRows, table.rows - first), table.columns);
      table.fill(first, window);
      for (std::size_t r = 0; r < window.rows(); ++r)
        for (std::size_t c = 0; c < table.columns; ++c) values.at(first + r, c) = std::move(window.at(r, c));
    }
    writeCells(from, to, std::move(values));
    events.back().bySource = true;
  }
  void reportProgress(std::string_view status, int progress) override {
    events.push_back({Recorded::Kind::Status, progress, std::string(status), {}, {}});
  }

  // The events of one kind, in their order.
  std::vector<Recorded> only(Recorded::Kind kind) const {
    std::vector<Recorded> found;
    for (const Recorded& event : events) {
      if (event.kind == kind) found.push_back(event);
    }
    return found;
  }
  std::vector<int> progressValues() const {
    std::vector<int> values;
    for (const Recorded& event : only(Recorded::Kind::Status)) values.push_back(event.number);
    return values;
  }

  std::vector<Recorded> events;
};

// A description (Windows-1251 text; ASCII is the same in UTF-8), a data file and the context over them.
struct ReaderFixture {
  explicit ReaderFixture(std::string_view descriptionText, std::vector<std::uint8_t> bytes = {})
      : desc(ReportDescription::fromWindows1251(descriptionText)), data(std::move(bytes)) {}

  ReportDescription desc;
  std::vector<std::uint8_t> data;
  RecordingOutput out;
  ReportContext ctx{desc, data, "ОНК-160С", "33", '.', {}, out};
};

}  // namespace zel::reports::test
