#pragma once

#include <cstddef>
#include <string>

#include "reports/automation/value.h"

// Tables shaped like those of the largest report, with realistic values, for the interop tests
// and the benchmarks: texts of scaled numbers with the given decimal separator, BCD dates and
// times as texts, flag bits as integers, byte values as decimal texts.
namespace zel::automation::test {

// Sheet 2 "A5":"D3204": `records` rows of date, two scaled values and a byte; 3200 x 4.
ValueArray overloadTable(std::size_t records, const std::string& separator);
// Sheet 3, a coordinate table of `maximum` x 2 with `count` rows of two scaled values.
ValueArray coordinateTable(std::size_t count, std::size_t maximum, const std::string& separator);
// Sheet 4 "A7":"BX7174": `records` rows of 76 columns (row number, time, eight scaled values,
// 64 flag bits, two bytes); 7168 x 76.
ValueArray operativeTable(std::size_t records, const std::string& separator);

inline constexpr std::size_t kOverloadRows = 3200;
inline constexpr std::size_t kOverloadColumns = 4;
inline constexpr std::size_t kOperativeRows = 7168;
inline constexpr std::size_t kOperativeColumns = 76;

}  // namespace zel::automation::test
