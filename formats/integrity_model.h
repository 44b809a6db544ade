#pragma once

// What the integrity check of a memory image produces: the verdict table and the chart series.
// Plain data; the main window shows it in its verdict table and charts.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zel::formats {

// Icons of the verdict table, as indexes into its icon list.
enum class CellIcon : int {
  None = -1,     // the block has no copy in this bank
  RowState = 0,  // every row's state image
  ToCheck = 1,   // not decided yet
  Good = 2,
  Bad = 3,
};

enum class RowGroup : int { LongTerm = 0, Operative = 1 };

struct VerdictCell {
  CellIcon icon = CellIcon::ToCheck;
  std::string text;  // UTF-8

  bool operator==(const VerdictCell&) const = default;
};

struct VerdictRow {
  std::string name;  // UTF-8
  RowGroup group = RowGroup::LongTerm;
  std::array<VerdictCell, 2> bank;  // bank 0, bank 1

  bool operator==(const VerdictRow&) const = default;
};

// Colours are 0xBBGGRR values.
inline constexpr std::uint32_t kRed = 0x0000FF;
inline constexpr std::uint32_t kGreen = 0x008000;

struct ChartPoint {
  double x = 0;
  double y = 0;
  std::uint32_t color = kGreen;

  bool operator==(const ChartPoint&) const = default;
};

struct BottomAxis {
  bool automatic = true;
  double minimum = 0;
  double maximum = 0;

  bool operator==(const BottomAxis&) const = default;
};

// One chart: a line whose segments take the colour of the point they end at, and red circles on bad records.
struct ChartData {
  std::vector<ChartPoint> line;
  std::vector<ChartPoint> errors;
  BottomAxis axis;

  bool operator==(const ChartData&) const = default;
  void clear() {
    line.clear();
    errors.clear();
    axis = BottomAxis{};
  }
};

enum class ChartId : int { Load = 0, Error = 1, Mode = 2 };  // Chart_M, Chart_ERR, Chart_RN
inline constexpr int kChartCount = 3;

struct IntegrityView {
  std::vector<VerdictRow> rows;
  std::array<ChartData, kChartCount> charts;

  bool operator==(const IntegrityView&) const = default;

  ChartData& chart(ChartId id) { return charts[static_cast<int>(id)]; }
  const ChartData& chart(ChartId id) const { return charts[static_cast<int>(id)]; }
  void clear() {
    rows.clear();
    for (auto& c : charts) c.clear();
  }
};

}  // namespace zel::formats
