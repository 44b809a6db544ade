/*
 * Checks that visitRing walks a ring once from a start slot, wrapping past the end, and numbers
 * only the slots that pass the goodness test as rows 0, 1, 2 with no gaps. visitedSlots records
 * the visited slots, checks each row number as it arrives, and checks that the returned row count
 * equals the number of slots visited.
 */
#include "formats/ring_visit.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace zel::formats {
namespace {

struct VisitCase {
  const char* name;
  std::int32_t count;
  std::int32_t start;
  std::set<std::int32_t> bad;
  std::vector<std::int32_t> slots;  // in row order
};

std::vector<std::int32_t> visitedSlots(const VisitCase& c) {
  std::vector<std::int32_t> slots;
  const std::int32_t rows = visitRing(
      c.count, c.start, [&](std::int32_t slot) { return !c.bad.contains(slot); },
      [&](std::int32_t slot, std::int32_t row) {
        EXPECT_EQ(row, static_cast<std::int32_t>(slots.size())) << c.name;
        slots.push_back(slot);
      });
  EXPECT_EQ(rows, static_cast<std::int32_t>(slots.size())) << c.name;
  return slots;
}

TEST(RingVisit, VisitsFromTheStartSlotWithOneWrapAndPacksGoodRecords) {
  const VisitCase cases[] = {
      {"start at slot 0", 5, 0, {}, {0, 1, 2, 3, 4}},
      {"start in the middle", 5, 2, {}, {2, 3, 4, 0, 1}},
      {"start at the last slot", 5, 4, {}, {4, 0, 1, 2, 3}},
      {"bad records give no row", 5, 3, {4, 0}, {3, 1, 2}},
      {"every record bad", 5, 2, {0, 1, 2, 3, 4}, {}},
      {"start past the ring starts at slot 0", 5, 5, {}, {0, 1, 2, 3, 4}},
      {"negative start starts at slot 0", 5, -1, {1}, {0, 2, 3, 4}},
      {"empty ring", 0, 0, {}, {}},
  };
  // In "bad records give no row", start 3 of five slots walks 3, 4, 0, 1, 2, drops 4 and 0, and
  // gives rows 0 to 2 to slots 3, 1 and 2.
  for (const VisitCase& c : cases) EXPECT_EQ(visitedSlots(c), c.slots) << c.name;
}

}  // namespace
}  // namespace zel::formats
