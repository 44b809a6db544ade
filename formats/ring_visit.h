#pragma once

// One visit of a ring of fixed-size records: from a start slot to the last slot, then from slot 0 to the
// slot before the start (one wrap), good records only, packed into consecutive rows. Every ring that the
// sample generator writes and that the reports read is visited by this one function; the rings differ
// only in how their start slot is found, how a record is judged and what a row is made of.

#include <cstdint>

namespace zel::formats {

// Visits the `count` slots of a ring beginning at `start`: `start`, `start` + 1, ..., `count` − 1, 0, ...,
// `start` − 1. For each slot that `isGood(slot)` accepts, calls `row(slot, rowIndex)` with the row index
// counted from 0 over the good records only. A start outside the ring starts at slot 0. Returns the number
// of good records.
template <class IsGood, class Row>
constexpr std::int32_t visitRing(std::int32_t count, std::int32_t start, IsGood&& isGood, Row&& row) {
  if (count <= 0) return 0;
  if (start < 0 || start >= count) start = 0;
  std::int32_t rows = 0;
  for (std::int32_t n = 0; n < count; ++n) {
    const std::int32_t slot = start + n < count ? start + n : start + n - count;
    if (isGood(slot)) row(slot, rows++);
  }
  return rows;
}

}  // namespace zel::formats
