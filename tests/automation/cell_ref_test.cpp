/*
 * Tests the conversion between A1-style cell names and zero-based row and column pairs. It covers
 * reading valid names, refusing malformed ones with an exact error message, round-tripping every
 * column, and building ranges from two corners.
 */
#include <gtest/gtest.h>

#include "reports/automation/cell_ref.h"
#include "reports/automation/error.h"

namespace zel::automation {
namespace {

// A name with its expected zero-based row and column. For example, "Z8" is row 7 and column 25.
struct NamedCell {
  const char* name;
  std::uint32_t row;
  std::uint32_t column;
};

class CellNames : public testing::TestWithParam<NamedCell> {};

// The name is streamed on failure so the failing parameter shows in the log.
TEST_P(CellNames, ReadAsRowAndColumn) {
  const auto cell = parseCellName(GetParam().name);
  ASSERT_TRUE(cell.has_value()) << GetParam().name;
  EXPECT_EQ(cell->row, GetParam().row);
  EXPECT_EQ(cell->column, GetParam().column);
}

// "AA10" comes after Z (25), so AA is column 26, and row 10 is index 9. "XFD1" and "A1048576" are
// the largest accepted names, and lowercase letters and $ anchors are accepted too.
INSTANTIATE_TEST_SUITE_P(Valid, CellNames,
                         testing::Values(NamedCell{"A1", 0, 0}, NamedCell{"Z8", 7, 25}, NamedCell{"AA10", 9, 26},
                                         NamedCell{"AZ1", 0, 51}, NamedCell{"BA1", 0, 52},
                                         NamedCell{"AJ1117", 1116, 35}, NamedCell{"AI11006", 11005, 34},
                                         NamedCell{"BX7174", 7173, 75}, NamedCell{"XFD1", 0, 16383},
                                         NamedCell{"A1048576", 1048575, 0}, NamedCell{"xfd1048576", 1048575, 16383},
                                         NamedCell{"$B$2", 1, 1}, NamedCell{"b$2", 1, 1}));

class BadCellNames : public testing::TestWithParam<const char*> {};

// Each bad name must give an empty optional from parseCellName, and cellFromName must throw
// AutomationError quoting the name. Reaching FAIL means nothing was thrown.
TEST_P(BadCellNames, AreRefused) {
  EXPECT_FALSE(parseCellName(GetParam()).has_value());
  try {
    cellFromName(GetParam());
    FAIL() << "no error for \"" << GetParam() << "\"";
  } catch (const AutomationError& e) {
    EXPECT_EQ(std::string(e.what()), "bad cell name \"" + std::string(GetParam()) + "\"");
  }
}

// "XFE1" and "A1048577" are one past the limits accepted above. "A01" has a leading zero, and
// other cases have spaces, doubled $, a non-Latin letter and range syntax.
INSTANTIATE_TEST_SUITE_P(Invalid, BadCellNames,
                         testing::Values("", "1A", "A0", "XFE1", "A1048577", "A", "7", "A01", "A-1", "A1B", " A1",
                                         "A1 ", "AAAA1", "A99999999", "$$A1", "A$$1", "Б1", "A1:B2"));

// Round trip for every column below kMaxColumns on row index 41, whose name ends in 42.
TEST(CellNames, EveryColumnNameReadsBack) {
  for (std::uint32_t column = 0; column < kMaxColumns; ++column) {
    const std::string name = cellName({41, column});
    const auto cell = parseCellName(name);
    ASSERT_TRUE(cell.has_value()) << name;
    ASSERT_EQ(cell->column, column) << name;
    ASSERT_EQ(cell->row, 41u);
  }
  EXPECT_EQ(cellName({0, 16383}), "XFD1");
  EXPECT_EQ(cellName({1116, 35}), "AJ1117");
}

// The corners are ordered whatever order they are given in. "D3204" and "A5" give first (4, 0) and
// last (3203, 3), so 3200 rows and 4 columns. A one-cell range is named without a colon, and a
// corner with no row number throws.
TEST(RangeNames, TakeTheCornersInEitherOrder) {
  const RangeRef range = rangeFromNames("D3204", "A5");
  EXPECT_EQ(range.first, (CellRef{4, 0}));
  EXPECT_EQ(range.last, (CellRef{3203, 3}));
  EXPECT_EQ(range.rows(), 3200u);
  EXPECT_EQ(range.columns(), 4u);
  EXPECT_EQ(rangeName(range), "A5:D3204");
  EXPECT_EQ(rangeName(rangeFromNames("I5", "I5")), "I5");
  EXPECT_THROW(rangeFromNames("A7", "AJ"), AutomationError);
}

}  // namespace
}  // namespace zel::automation
