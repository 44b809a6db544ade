#pragma once

// What the benchmarks measured against libxlsxwriter share: the cells of range writes typed as a
// spreadsheet takes typed input, libxlsxwriter (constant-memory mode) writing them into a new workbook and
// syncing it to the disk as our store does with every workbook, the peak memory of a process of the
// benchmark program started for one run (peak_memory.h), and a reporter that keeps the times and counters
// for the ratios printed at the end.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "bench/peak_memory.h"
#include "reports/automation/cell_ref.h"
#include "reports/automation/number_text.h"
#include "reports/automation/value.h"

namespace zel::bench {

// A cell as the baseline writes it: the number a text reads as (decimal point "."), or the text.
struct TypedCell {
  int sheet;  // from 1
  std::uint32_t row;
  std::uint32_t column;
  std::optional<double> number;
  std::string text;
};

// Appends the cells of `values` written to `range` of sheet `sheet`; integers are numbers, empty cells are
// left out. A range larger than the array (one value written to many cells) takes its elements as a range
// write does: the cells beyond the array stay out.
inline void appendTypedCells(std::vector<TypedCell>& cells, int sheet, const automation::RangeRef& range,
                             const automation::ValueArray& values) {
  for (std::uint32_t r = 0; r < range.rows() && r < values.rows(); ++r) {
    for (std::uint32_t c = 0; c < range.columns() && c < values.columns(); ++c) {
      const automation::Value& v = values.at(r, c);
      TypedCell cell{sheet, range.first.row + r, range.first.column + c, std::nullopt, ""};
      if (v.integer()) {
        cell.number = static_cast<double>(*v.integer());
      } else if (v.number()) {
        cell.number = *v.number();
      } else if (v.typedNumber()) {
        cell.number = v.typedNumber()->value;
      } else if (v.text()) {
        cell.number = automation::numberFromText(*v.text(), ".");
        if (!cell.number) cell.text = *v.text();
      } else {
        continue;
      }
      cells.push_back(std::move(cell));
    }
  }
}

// The cells in the order in which a writer of rows takes them: by sheet, row and column; of two writes to one
// cell the later one.
inline void sortForRows(std::vector<TypedCell>& cells) {
  const auto place = [](const TypedCell& c) { return std::tuple(c.sheet, c.row, c.column); };
  std::stable_sort(cells.begin(), cells.end(),
                   [&](const TypedCell& a, const TypedCell& b) { return place(a) < place(b); });
  std::vector<TypedCell> last;
  last.reserve(cells.size());
  for (TypedCell& c : cells) {
    if (!last.empty() && place(last.back()) == place(c))
      last.back() = std::move(c);
    else
      last.push_back(std::move(c));
  }
  cells = std::move(last);
}

// Makes the file at `path` and its folder's entry of it durable, as our store does with every workbook it
// stores, so that both sides of a comparison pay for the disk alike.
inline void syncStored(const std::string& path) {
  const auto sync = [](const std::string& name, int flags) {
    const int fd = ::open(name.c_str(), flags | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced) throw std::runtime_error("cannot sync " + name);
  };
  sync(path, O_RDONLY);
  const std::string folder = std::filesystem::path(path).parent_path().string();
  sync(folder.empty() ? std::string(".") : folder, O_RDONLY | O_DIRECTORY);
}

// Writes `cells` (sorted by sortForRows) into a new workbook of `sheets` worksheets at `path` in libxlsxwriter's
// constant-memory mode, which takes rows only in order, and syncs it to the disk; std::runtime_error naming the first
// call that libxlsxwriter refused, so that it never writes fewer cells than it was given.
inline void writeWithLibxlsxwriter(const std::string& path, const std::vector<TypedCell>& cells, int sheets = 4) {
  const auto refused = [](const std::string& what, lxw_error error) {
    throw std::runtime_error("libxlsxwriter refused " + what + ": " + lxw_strerror(error));
  };
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
  if (!workbook) throw std::runtime_error("libxlsxwriter cannot make " + path);
  std::vector<lxw_worksheet*> worksheets;
  for (int i = 0; i < sheets; ++i) {
    worksheets.push_back(workbook_add_worksheet(workbook, nullptr));
    if (!worksheets.back()) {
      workbook_close(workbook);
      throw std::runtime_error("libxlsxwriter cannot add a worksheet");
    }
  }
  for (const TypedCell& c : cells) {
    lxw_worksheet* sheet = worksheets.at(static_cast<std::size_t>(c.sheet - 1));
    const auto column = static_cast<lxw_col_t>(c.column);
    const lxw_error error = c.number ? worksheet_write_number(sheet, c.row, column, *c.number, nullptr)
                                     : worksheet_write_string(sheet, c.row, column, c.text.c_str(), nullptr);
    if (error != LXW_NO_ERROR) {
      workbook_close(workbook);
      refused("cell " + automation::cellName({c.row, c.column}) + " of sheet " + std::to_string(c.sheet), error);
    }
  }
  if (const lxw_error error = workbook_close(workbook); error != LXW_NO_ERROR) refused("to store " + path, error);
  syncStored(path);
}

// A console reporter that also keeps the real time per iteration and the counters of every run that did
// not fail.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      seconds_[run.benchmark_name()] = run.GetAdjustedRealTime() / 1000.0;
      for (const auto& [name, counter] : run.counters) counters_[run.benchmark_name() + "/" + name] = counter.value;
    }
  }

  // The seconds per iteration of the first run whose name starts with `prefix`; 0 when none ran.
  double secondsOf(std::string_view prefix) const {
    for (const auto& [name, s] : seconds_)
      if (name.starts_with(prefix)) return s;
    return 0;
  }

  // Counter `counter` of the first run whose name starts with `prefix` and that has it.
  std::optional<double> counterOf(std::string_view prefix, std::string_view counter) const {
    // Appended, not joined to a literal: GCC 12 at -O3 takes that join for an overlapping copy (a false -Wrestrict).
    const std::string suffix = std::string(1, '/').append(counter);
    for (const auto& [name, value] : counters_)
      if (name.starts_with(prefix) && name.ends_with(suffix)) return value;
    return std::nullopt;
  }

 private:
  std::map<std::string, double> seconds_;   // by run name
  std::map<std::string, double> counters_;  // by run name, "/" and counter name
};

}  // namespace zel::bench
