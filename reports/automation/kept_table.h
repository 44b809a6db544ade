#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "reports/automation/cell_ref.h"
#include "reports/automation/value.h"

namespace zel::automation {

// The element [row][column] of `values`; empty outside the array.
const Value& valueOrEmpty(const ValueArray& values, std::size_t row, std::size_t column);

// A large table written into a range whole or given by its source, kept as it is until its rows are
// written out, so that its cells are never held a second time.
class KeptTable {
 public:
  KeptTable(const RangeRef& range, ValueArray&& values, std::string_view decimalSeparator);
  // A table given by its source holds no values: the rows of one window are made at a time, and every
  // walk over the table goes through its rows in order.
  KeptTable(const RangeRef& range, TableSource&& source, std::string_view decimalSeparator);

  const RangeRef& range() const { return range_; }
  std::string_view decimalSeparator() const { return decimalSeparator_; }
  bool fromSource() const { return source_ != nullptr; }
  // The element [row][column] from the range's top left; empty outside the table.
  const Value& at(std::uint32_t row, std::uint32_t column) const;
  // For a table given by its source, which is made only when its rows are written out: the cells of its
  // range that the source may fill. Nothing for a table held whole or a source without cells.
  std::optional<RangeRef> sourceReach() const;

 private:
  RangeRef range_;
  ValueArray values_;
  std::string decimalSeparator_;
  std::shared_ptr<const TableSource> source_;
  mutable ValueArray window_{0, 0};
  mutable std::size_t windowFirst_ = 0;
};

}  // namespace zel::automation
