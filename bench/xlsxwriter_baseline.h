#pragma once

// What the benchmarks measured against libxlsxwriter share: the cells of range writes typed as a
// spreadsheet takes typed input, libxlsxwriter (constant-memory mode) writing them into a new workbook, the
// peak memory of a process of the benchmark program started for one run, and a reporter that keeps the
// times and counters for the ratios printed at the end.

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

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

// Writes `cells` (sorted by sortForRows) into a new workbook of `sheets` worksheets at `path` in libxlsxwriter's
// constant-memory mode, which takes rows only in order; std::runtime_error naming the first call that
// libxlsxwriter refused, so that it never writes fewer cells than it was given.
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
}

// The peak resident memory of this process (its own, not the one it was started from), in kB; -1 where the
// system does not tell.
inline long peakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}

// Runs `command` (a fresh process of the benchmark program that does one run and prints its
// peakKilobytes()) and returns that peak in MB; -1 when the command fails.
inline double peakMegabytesOf(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  const int status = ::pclose(pipe);
  return read && status == 0 ? std::stod(line) / 1024.0 : -1;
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
