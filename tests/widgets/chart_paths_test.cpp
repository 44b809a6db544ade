/*
 * Checks the pure helpers behind the chart widget. rgbFromBgr turns stored BGR colours into Qt
 * colours, PlotMapping carries data coordinates onto a plot rectangle, colourPaths splits a data
 * line into one ColourPath per colour, and errorMarks reduces error points to widget positions. A
 * ColourPath is drawn as polylines, loose segments and dots. Each test builds ChartPoint lists in
 * data units, runs them through a PlotMapping and compares the output with mapped points, so a
 * change to the mapping shows in every path and mark test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/widgets/bgr_color.h"
#include "app/widgets/chart_paths.h"

namespace zel::app {
namespace {

using formats::ChartPoint;
using formats::kGreen;
using formats::kRed;

TEST(ChartColours, BgrValuesBecomeTheRightColours) {
  struct Case {
    std::uint32_t bgr;
    QColor expected;
  };
  // The low byte of a BGR value is red and the high byte blue, so 0x123456 becomes red 0x56, green
  // 0x34 and blue 0x12.
  const Case cases[] = {
      {0x0000FF, QColor(255, 0, 0)},        {0x008000, QColor(0, 128, 0)}, {0xFF0000, QColor(0, 0, 255)},
      {0x123456, QColor(0x56, 0x34, 0x12)}, {0x000000, QColor(0, 0, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(QColor(rgbFromBgr(c.bgr)), c.expected) << std::hex << c.bgr;
  EXPECT_EQ(QColor(rgbFromBgr(kRed)), QColor(Qt::red));
}

// This is a 100-pixel-high plot at the origin whose x axis runs from 0 to xMax and y axis from 0
// to 100. With the defaults one data unit is one pixel across, and since the y axis is turned
// over, y = 0 lands on pixel row 100.
PlotMapping unitMapping(double width = 1000, double xMax = 1000) {
  return PlotMapping{QRectF(0, 0, width, 100), AxisScale{0, xMax, 0}, AxisScale{0, 100, 0}};
}

TEST(ChartPaths, MappingPutsTheAxisEndsOnThePlotEdges) {
  // The plot spans x 10..310 and y 20..120, so x = 0 goes to the left edge and x = 50 to the
  // right, y = -10 to the bottom edge and y = 10 to the top. The midpoint (25, 0) therefore lands
  // at (10 + 150, 20 + 50).
  const PlotMapping m{QRectF(10, 20, 300, 100), AxisScale{0, 50, 0}, AxisScale{-10, 10, 0}};
  EXPECT_EQ(m.map(0, -10), QPointF(10, 120));
  EXPECT_EQ(m.map(50, 10), QPointF(310, 20));
  EXPECT_EQ(m.map(25, 0), QPointF(160, 70));
}

// Every drawn segment of a colour path, as pairs of mapped points.
std::vector<std::pair<QPointF, QPointF>> segmentsOf(const ColourPath& path) {
  std::vector<std::pair<QPointF, QPointF>> out;
  // A polyline yields one segment per pair of neighbouring vertices, while each loose line is a
  // single segment.
  for (const QPolygonF& poly : path.polylines)
    for (int i = 1; i < poly.size(); ++i) out.emplace_back(poly[i - 1], poly[i]);
  for (const QLineF& line : path.segments) out.emplace_back(line.p1(), line.p2());
  return out;
}

TEST(ChartPaths, SegmentTakesTheColourOfThePointItEndsAt) {
  // Colours of points 0..5: G G R R G R
  const std::uint32_t colours[] = {kGreen, kGreen, kRed, kRed, kGreen, kRed};
  std::vector<ChartPoint> line;
  // Points sit at x = 0, 100, ..., 500, each on its own pixel, so a drawn segment can be told
  // apart by the point where it ends.
  for (int i = 0; i < 6; ++i) line.push_back({i * 100.0, 10.0 * i, colours[i]});
  const PlotMapping m = unitMapping();
  const auto paths = colourPaths(line, m);
  ASSERT_EQ(paths.size(), 2u);

  std::map<std::uint32_t, int> segmentsByColour;
  for (const ColourPath& path : paths) {
    for (const auto& segment : segmentsOf(path)) {
      const QPointF from = segment.first;
      const QPointF to = segment.second;  // a plain variable: Clang 14 cannot capture a structured binding
      // Find which data segment this is by its end point.
      const auto end =
          std::find_if(line.begin(), line.end(), [&](const ChartPoint& p) { return m.map(p.x, p.y) == to; });
      ASSERT_NE(end, line.end());
      ASSERT_NE(end, line.begin());
      const ChartPoint& start = *(end - 1);
      EXPECT_EQ(from, m.map(start.x, start.y)) << "segments join consecutive points";
      EXPECT_EQ(path.color, end->color) << "segment ending at point " << (end - line.begin());
      ++segmentsByColour[path.color];
    }
  }
  EXPECT_EQ(segmentsByColour[kGreen], 2);  // 0-1, 3-4
  EXPECT_EQ(segmentsByColour[kRed], 3);    // 1-2, 2-3, 4-5
}

TEST(ChartPaths, LonePointsAreKeptAsDots) {
  const auto single = colourPaths({{5, 5, kRed}}, unitMapping());
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].color, kRed);
  EXPECT_EQ(single[0].dots.size(), 1u);

  // A first point of its own colour, followed by another colour: the first segment belongs to the second.
  const auto paths = colourPaths({{0, 0, kRed}, {100, 5, kGreen}, {200, 5, kGreen}}, unitMapping());
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].color, kGreen);
  const auto green = segmentsOf(paths[0]);
  ASSERT_EQ(green.size(), 2u);
  // (0, 100) is where the data origin maps: x = 0 on the left edge and y = 0 on the bottom row.
  EXPECT_EQ(green[0].first, QPointF(0, 100)) << "from the red first point";
  EXPECT_EQ(paths[1].color, kRed);
  EXPECT_EQ(paths[1].dots.size(), 1u);
  EXPECT_TRUE(segmentsOf(paths[1]).empty());
}

TEST(ChartPaths, ManyPointsPerColumnKeepTheirEnvelope) {
  // 11000 points on 100 pixels, green with red bursts and a high red spike and a deep green dip.
  std::vector<ChartPoint> line;
  for (int i = 0; i < 11000; ++i) {
    // Within every thousand points, indices 350 to 399 form a red burst, so 5360 falls inside one
    // (5360 / 50 = 107, 107 % 20 = 7) while 8000 does not.
    const bool burst = (i / 50) % 20 == 7;
    // The background stays between 40 and 52, well away from the spike at 95 and the dip at 2.
    double y = 40 + (i * 7919 % 13);
    if (i == 5360) y = 95;  // inside a burst
    if (i == 8000) y = 2;
    line.push_back({double(i), y, burst ? kRed : kGreen});
  }
  ASSERT_EQ(line[5360].color, kRed);
  const PlotMapping m = unitMapping(100, 10999);
  const auto paths = colourPaths(line, m);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].color, kGreen) << "the dominant colour is drawn first";

  int vertices = 0;
  double highestRed = 1e9, lowestGreen = -1e9;  // widget y: smaller is higher
  for (const ColourPath& path : paths) {
    vertices += path.vertexCount;
    for (const auto& segment : segmentsOf(path)) {
      const QPointF from = segment.first;
      const QPointF to = segment.second;  // a plain variable: Clang 14 cannot capture a structured binding
      if (path.color == kRed) highestRed = std::min({highestRed, from.y(), to.y()});
      if (path.color == kGreen) lowestGreen = std::max({lowestGreen, from.y(), to.y()});
    }
  }
  EXPECT_LT(vertices, 1500) << "thinned to a few points per pixel column";
  // Every other point lies between 40 and 52, so red reaches that high and green that low only if
  // thinning kept the spike and the dip.
  EXPECT_DOUBLE_EQ(highestRed, m.map(0, 95).y()) << "the spike survives thinning, in red";
  EXPECT_DOUBLE_EQ(lowestGreen, m.map(0, 2).y()) << "the dip survives thinning, in green";
  EXPECT_EQ(segmentsOf(paths[0]).front().first, m.map(0, line[0].y)) << "the line starts at the first point";
}

TEST(ChartPaths, ErrorMarksOnePerPixel) {
  const PlotMapping m = unitMapping();
  const std::vector<ChartPoint> errors{
      {10, 10, kRed}, {10, 10, kRed}, {10.2, 10, kRed}, {20, 10, kRed}, {10, 50, kRed}};
  const auto marks = errorMarks(errors, m);
  // The repeated point and (10.2, 10), which shares its pixel, collapse into the first mark, and
  // marks keep the order in which their pixels first appear.
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0], m.map(10, 10));
  EXPECT_EQ(marks[1], m.map(20, 10));
  EXPECT_EQ(marks[2], m.map(10, 50));
}

}  // namespace
}  // namespace zel::app
