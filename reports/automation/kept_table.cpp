/*
 * Serves the cells of a table that is kept until it is written out. A table held whole answers
 * from its array. A table given by its source answers from a window of consecutive rows, which the
 * source refills whenever a row outside it is asked for. Reading rows in order therefore fills
 * each window once, while jumping back and forth refills it on every jump.
 */
#include "reports/automation/kept_table.h"

#include <algorithm>

namespace zel::automation {

namespace {
// Cells outside the table get a reference to this one shared empty value, which outlives every
// caller.
const Value kEmpty;
}  // namespace

const Value& valueOrEmpty(const ValueArray& values, std::size_t row, std::size_t column) {
  return row < values.rows() && column < values.columns() ? values.at(row, column) : kEmpty;
}

KeptTable::KeptTable(const RangeRef& range, ValueArray&& values, std::string_view decimalSeparator)
    : range_(range), values_(std::move(values)), decimalSeparator_(decimalSeparator) {}

KeptTable::KeptTable(const RangeRef& range, TableSource&& source, std::string_view decimalSeparator)
    : range_(range),
      values_(0, 0),
      decimalSeparator_(decimalSeparator),
      source_(std::make_shared<const TableSource>(std::move(source))) {}

const Value& KeptTable::at(std::uint32_t row, std::uint32_t column) const {
  if (!source_) return valueOrEmpty(values_, row, column);
  if (row >= source_->rows || column >= source_->columns) return kEmpty;
  if (row < windowFirst_ || row >= windowFirst_ + window_.rows()) {
    // At most 256 rows, and no more cells than 256 rows of 64 columns: a wide table is made a few rows at a
    // time as well.
    constexpr std::size_t kWindowRows = 256, kWindowCells = kWindowRows * 64;
    // With 1000 columns the window holds 16384 / 1000 = 16 rows. With 10 columns it would hold
    // 1638 rows, clamped to 256. With more than 16384 columns it would hold 0 rows, clamped to 1.
    const std::size_t rows = std::clamp<std::size_t>(kWindowCells / source_->columns, 1, kWindowRows);
    // Windows start at multiples of their height: with 256 rows, row 700 loads rows 512 to 767,
    // and the last window is cut short by the min below.
    windowFirst_ = row - row % rows;
    window_ = ValueArray(std::min(rows, source_->rows - windowFirst_), source_->columns);
    source_->fill(windowFirst_, window_);
  }
  return window_.at(row - windowFirst_, column);
}

std::optional<RangeRef> KeptTable::sourceReach() const {
  if (!source_ || source_->rows == 0 || source_->columns == 0) return std::nullopt;
  // Each side is the smaller of the source's size and the range's size. For a range A1:C10 and a
  // source of 4 rows by 5 columns, this gives A1:C4.
  return RangeRef{
      range_.first,
      {range_.first.row + static_cast<std::uint32_t>(std::min<std::size_t>(source_->rows, range_.rows())) - 1,
       range_.first.column + static_cast<std::uint32_t>(std::min<std::size_t>(source_->columns, range_.columns())) -
           1}};
}

}  // namespace zel::automation
