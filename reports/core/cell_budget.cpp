/*
 * Checks one range of a description line against the report's cell and text budgets and, when it
 * fits, adds its share to the totals kept in the context. Both names are parsed first, and the
 * corners are sorted so that either diagonal order gives the same range. The larger of the range's
 * cells and the reader's table cells counts against the per-range limit and then the report limit.
 * Text bytes count against the report's text limit.
 */
#include "reports/core/cell_budget.h"

#include <algorithm>
#include <string>

namespace zel::reports {

namespace {

std::string rangeText(std::string_view first, std::string_view last) {
  return std::string(first).append(":").append(last);
}

}  // namespace

automation::RangeRef claimRange(ReportContext& ctx, int line, int field, std::string_view first, std::string_view last,
                                std::int64_t arrayCells, std::int64_t textBytes) {
  const auto a = automation::parseCellName(first);
  const auto b = automation::parseCellName(last);
  if (!a || !b) {
    const std::string_view bad = a ? last : first;
    // The field reported is that of the bad name: `field` for the first, `field + 1` for the
    // second. A reader's own range (−1) stays −1.
    throw DescriptionError(line, field < 0 ? -1 : field + (a ? 1 : 0),
                           "диапазон " + rangeText(first, last) + ": \"" + std::string(bad) + "\" не имя ячейки листа");
  }
  const automation::RangeRef range{{std::min(a->row, b->row), std::min(a->column, b->column)},
                                   {std::max(a->row, b->row), std::max(a->column, b->column)}};
  // Multiplied in 64 bits so that a range spanning a whole sheet cannot overflow before the limit
  // check.
  const std::int64_t cells = std::int64_t{range.rows()} * range.columns();
  const std::int64_t largest = std::max(cells, arrayCells);
  if (largest > kRangeCellLimit) {
    throw DescriptionError(line, field,
                           "диапазон " + rangeText(first, last) + ": " + std::to_string(largest) +
                               " ячеек, больше предела " + std::to_string(kRangeCellLimit) + " ячеек");
  }
  if (ctx.cellsClaimed + largest > kReportCellLimit) {
    throw DescriptionError(
        line, field,
        "диапазон " + rangeText(first, last) + ": отчет больше предела " + std::to_string(kReportCellLimit) + " ячеек");
  }
  if (ctx.textBytesClaimed + textBytes > kReportTextLimit) {
    throw DescriptionError(line, field,
                           "диапазон " + rangeText(first, last) + ": текст отчета больше предела " +
                               std::to_string(kReportTextLimit) + " байт");
  }
  // Totals change only after every check has passed, so a throw leaves the budgets untouched.
  ctx.cellsClaimed += largest;
  ctx.textBytesClaimed += textBytes;
  return range;
}

void refuseLongText(int line, int field, std::size_t length) {
  if (length > automation::kCellTextLimit) {
    throw DescriptionError(line, field,
                           "текст ячейки длиннее " + std::to_string(automation::kCellTextLimit) + " знаков");
  }
}

}  // namespace zel::reports
