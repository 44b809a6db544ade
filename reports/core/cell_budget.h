#pragma once

// The cells a description-driven report may write, and the text they may hold. A description line can name
// any range of a worksheet and put long texts around its values; every range is checked before a reader
// takes memory for it, against budgets that the largest real report (some 550,000 cells in its largest
// table, some 600,000 in all) fits with room to spare, and that keep any report within a few hundred MB.

#include <cstdint>
#include <string_view>

#include "reports/automation/cell_ref.h"
#include "reports/core/report_context.h"

namespace zel::reports {

inline constexpr std::int64_t kRangeCellLimit = std::int64_t{1} << 20;   // in one range (or one table)
inline constexpr std::int64_t kReportCellLimit = std::int64_t{1} << 22;  // in all the ranges of a report
inline constexpr std::int64_t kReportTextLimit = std::int64_t{1} << 27;  // bytes of text in all of them
// The most bytes of text that a rendered number, date or time puts into a cell: a number's general text has
// 15 digits at most, with a sign, a separator and an exponent. A report of such cells alone fits the text
// budget whatever its cells.
inline constexpr std::int64_t kRenderedTextBytes = 24;
static_assert(kReportCellLimit * kRenderedTextBytes <= kReportTextLimit);

// Claims the range `first`:`last` of the cell names that line `line` gives (in field `field` and the one
// after it; −1 for a reader's own range) for a write, together with the `arrayCells` of the table a reader
// builds for it and the `textBytes` of text that its cells will hold (a text written to the whole range is
// held once, and counts once). DescriptionError naming the range when a name is no cell of a worksheet, when
// the range or the table holds more than kRangeCellLimit cells, or when the report's ranges would hold more
// than kReportCellLimit cells or kReportTextLimit bytes of text; nothing is claimed then.
automation::RangeRef claimRange(ReportContext& ctx, int line, int field, std::string_view first, std::string_view last,
                                std::int64_t arrayCells = 0, std::int64_t textBytes = 0);

// A cell holds a text of automation::kCellTextLimit characters at most: DescriptionError naming line `line`
// and field `field` when `length` is more. Checked before the text is made.
void refuseLongText(int line, int field, std::size_t length);

}  // namespace zel::reports
