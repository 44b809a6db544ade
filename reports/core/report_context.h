#pragma once

// The description of a report and the state that its interpreter and item readers share.

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "reports/core/report_output.h"

namespace zel::reports {

// "строка описания 4, поле 7": a place in a report description, the line and the field counted from 0
// (a field of −1 names the whole line).
std::string descriptionPlaceText(int line, int field);

// An error in a report description: what is wrong (`reason`, Russian) and where, as data: the line (from 0)
// and the field (from 0; −1 for the whole line). The message joins the place and the reason.
class DescriptionError : public std::runtime_error {
 public:
  DescriptionError(int line, int field, const std::string& reason);
  int line() const { return line_; }
  int field() const { return field_; }
  const std::string& reason() const { return reason_; }

 private:
  int line_;
  int field_;
  std::string reason_;
};

// A report description after unscrambling: lines of TAB-separated fields, held as UTF-8.
class ReportDescription {
 public:
  ReportDescription() = default;
  // Cuts a Windows-1251 text into lines at CR LF, a lone CR and a lone LF.
  static ReportDescription fromWindows1251(std::string_view text);

  int lineCount() const;
  // The fields of line `line`; an empty line has none. DescriptionError when there is no such line.
  const std::vector<std::string>& fields(int line) const;
  // Field `field` of line `line`; DescriptionError (naming both) when the line has no such field.
  const std::string& field(int line, int field) const;
  // An integer field as the run-time library converts it: leading blanks, an optional sign, decimal
  // digits or hexadecimal ones after "$", "x", "X", "0x", "0X"; anything else is a DescriptionError.
  std::int32_t integerField(int line, int field) const;
  // A decimal field; "0.1" and "0,1" both read as one tenth. DescriptionError when it does not convert.
  double decimalField(int line, int field) const;

  bool operator==(const ReportDescription&) const = default;

 private:
  std::vector<std::vector<std::string>> lines_;
};

// The local date and time of the machine, to the second.
std::chrono::local_seconds localClockNow();

// What the interpreter and every item reader of a description-driven report share.
struct ReportContext {
  const ReportDescription& desc;
  std::span<const std::uint8_t> data;  // the data file, whole; its size is the file size
  std::string typeText;                // the limiter type text of the identification (line 0), UTF-8
  std::string version;                 // the recorder version text (line 1 of the identification)
  char decimalSeparator = '.';         // the user's
  std::chrono::year_month_day today{};
  ReportOutput& out;
  int lineIndex = 2;     // the description line being interpreted
  int sheetIndex = 1;    // the worksheet last activated
  std::string status{};  // the status-line text last shown; shown again with every progress update
  // The local date and time now, read afresh by each call.
  std::function<std::chrono::local_seconds()> localNow = localClockNow;
  std::int64_t cellsClaimed = 0;      // the cells of the ranges written so far (cell_budget.h)
  std::int64_t textBytesClaimed = 0;  // the bytes of text that they hold
};

// Shows `status` with `progress` and keeps it as the text that later progress updates show.
inline void showStatus(ReportContext& ctx, std::string_view status, int progress) {
  ctx.status = status;
  ctx.out.reportProgress(ctx.status, progress);
}

}  // namespace zel::reports
