#pragma once

// The cells a description-driven report may write. A description line can name any range of a worksheet;
// every range is checked before a reader takes memory for it, against a budget that the largest real report
// (some 550,000 cells in its largest table, some 600,000 in all) fits with room to spare.

#include <cstdint>
#include <string_view>

#include "reports/automation/cell_ref.h"
#include "reports/core/report_context.h"

namespace zel::reports {

inline constexpr std::int64_t kRangeCellLimit = std::int64_t{1} << 20;   // in one range (or one table)
inline constexpr std::int64_t kReportCellLimit = std::int64_t{1} << 22;  // in all the ranges of a report

// Claims the range `first`:`last` of the cell names that line `line` gives (in field `field` and the one
// after it; −1 for a reader's own range) for a write, together with the `arrayCells` of the table a reader
// builds for it. DescriptionError naming the range when a name is no cell of a worksheet, when the range or
// the table holds more than kRangeCellLimit cells, or when the report's ranges would hold more than
// kReportCellLimit; nothing is claimed then.
automation::RangeRef claimRange(ReportContext& ctx, int line, int field, std::string_view first, std::string_view last,
                                std::int64_t arrayCells = 0);

}  // namespace zel::reports
