/*
 * Renders a real ChartWidget to an image and checks what is drawn where. It covers line and error
 * colours at mapped data points, the bottom axis set by hand or fitted, the left axis range, the
 * cached picture being replaced on new data, and a red spike kept in a dense line. The fixture
 * gives the widget a fixed 400 by 200 size, grabs it as RGB32 and reads pixels near
 * chart.mapToWidget of a data point. Those pixels are classed by dominant channel, so antialiasing
 * does not matter.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "app/widgets/chart_widget.h"

namespace {

using zel::app::ChartWidget;
using zel::formats::ChartData;
using zel::formats::ChartId;
using zel::formats::ChartPoint;
using zel::formats::kGreen;
using zel::formats::kRed;

enum class Hue { Red, Green, Other };

Hue hueOf(QRgb pixel) {
  // By the dominant channel: antialiased lines blend with the white plot.
  const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
  // Red must lead both other channels by 60 and green by 40; white, grey and pale blends count as
  // Other.
  if (r > g + 60 && r > b + 60) return Hue::Red;
  if (g > r + 40 && g > b + 40) return Hue::Green;
  return Hue::Other;
}

// Renders a chart of the given size and answers what colour lies at a data point.
class ChartFixture : public testing::Test {
 protected:
  ChartFixture() { chart.resize(400, 200); }

  QImage render() { return chart.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // The colour found within two pixels above or below the mapped point (the line is antialiased).
  static Hue hueNear(const QImage& image, QPointF at) {
    const int x = static_cast<int>(std::lround(at.x()));
    // Rows are tried nearest first and the first red or green one wins, so a line up to two pixels
    // off the rounded point is still found.
    for (int dy : {0, -1, 1, -2, 2}) {
      const int y = static_cast<int>(std::lround(at.y())) + dy;
      if (!image.rect().contains(x, y)) continue;
      const Hue hue = hueOf(image.pixel(x, y));
      if (hue != Hue::Other) return hue;
    }
    return Hue::Other;
  }

  // The rightmost column where the rows around the mapped `y` show `hue`.
  static int rightmost(const QImage& image, double y, Hue hue) {
    // The scan runs from the right edge, so the first matching column is the rightmost; -1 means
    // no column shows the hue.
    for (int x = image.width() - 1; x >= 0; --x)
      if (hueNear(image, QPointF(x, y)) == hue) return x;
    return -1;
  }

  ChartWidget chart;
};

TEST_F(ChartFixture, SegmentIsDrawnInTheColourOfItsEndPoint) {
  ChartData data;
  data.line = {{0, 20, kGreen}, {50, 20, kRed}, {100, 20, kGreen}, {150, 20, kGreen}};
  data.line.push_back({150, 60, kGreen});  // gives the left axis a range
  chart.setData(data);
  const QImage image = render();
  // The segment from x 0 to 50 ends at a red point and so is red throughout, while those from 50
  // to 150 end at green points.
  for (double x : {10.0, 25.0, 40.0}) EXPECT_EQ(hueNear(image, chart.mapToWidget(x, 20)), Hue::Red) << x;
  for (double x : {60.0, 75.0, 90.0, 125.0}) EXPECT_EQ(hueNear(image, chart.mapToWidget(x, 20)), Hue::Green) << x;
}

TEST_F(ChartFixture, ErrorPointsAreRedCirclesOverTheLine) {
  ChartData data;
  data.line = {{0, 10, kGreen}, {100, 10, kGreen}, {100, 90, kGreen}};
  data.errors = {{50, 10, kRed}, {20, 70, kRed}};
  chart.setData(data);
  const QImage image = render();
  EXPECT_EQ(hueNear(image, chart.mapToWidget(50, 10)), Hue::Red) << "circle drawn over the green line";
  EXPECT_EQ(hueNear(image, chart.mapToWidget(20, 70)), Hue::Red);
  // Two pixels right of the centre the mark is still red, which a one-pixel dot would not be.
  const QPointF beside = chart.mapToWidget(20, 70) + QPointF(2, 0);
  EXPECT_EQ(hueOf(image.pixel(beside.toPoint())), Hue::Red) << "a circle, not a dot";
  EXPECT_EQ(hueNear(image, chart.mapToWidget(75, 10)), Hue::Green);
  // Thirty data units below the mark there is no line, so any red here would mean the mark spreads
  // too far.
  EXPECT_NE(hueOf(image.pixel(chart.mapToWidget(20, 40).toPoint())), Hue::Red);
}

TEST_F(ChartFixture, BottomAxisSetByHandOrFittedToTheData) {
  struct Case {
    bool automatic;
    double maximum;
    double expectedFraction;  // where x = 50, the last point, lands across the plot
  };
  // With a hand-set range 0..100, the last point at 50 lands halfway; with 0..50 it lands on the
  // right edge. With the automatic axis the given maximum of 100 is not used and the data end
  // fills the plot.
  for (const Case c : {Case{false, 100, 0.5}, Case{false, 50, 1.0}, Case{true, 100, 1.0}}) {
    ChartData data;
    data.axis = {c.automatic, 0, c.maximum};
    data.line = {{0, 10, kGreen}, {25, 30, kGreen}, {50, 30, kGreen}};
    chart.setData(data);
    const QRectF plot = chart.plotArea();
    const double expectedX = plot.left() + c.expectedFraction * plot.width();
    EXPECT_DOUBLE_EQ(chart.mapToWidget(50, 30).x(), expectedX) << c.automatic << " " << c.maximum;
    EXPECT_DOUBLE_EQ(chart.mapToWidget(0, 30).x(), plot.left());

    // The drawn line must end within two pixels of the mapped point, so painting and mapToWidget
    // agree.
    const int drawnEnd = rightmost(render(), chart.mapToWidget(50, 30).y(), Hue::Green);
    EXPECT_NEAR(drawnEnd, expectedX, 2.0) << c.automatic << " " << c.maximum;
  }
}

TEST_F(ChartFixture, ManualAxisMaximumIsTheRightEndOfThePlot) {
  ChartData data;
  data.axis = {false, 0, 1111};
  data.line = {{0, 50, kGreen}, {1111, 50, kGreen}};
  chart.setData(data);
  EXPECT_DOUBLE_EQ(chart.mapToWidget(1111, 50).x(), chart.plotArea().right());
  EXPECT_EQ(chart.bottomAxis().minimum, 0);
  EXPECT_EQ(chart.bottomAxis().maximum, 1111);
  // An empty chart with a hand-set axis already shows its range.
  data.line.clear();
  chart.setData(data);
  // With no points the hand-set range still gives the bottom axis ticks, while the left axis, with
  // no data to fit, has none.
  EXPECT_EQ(chart.bottomAxis().maximum, 1111);
  EXPECT_TRUE(chart.bottomAxis().hasTicks());
  EXPECT_FALSE(chart.leftAxis().hasTicks());
}

TEST_F(ChartFixture, LeftAxisFitsTheData) {
  ChartData data;
  data.line = {{0, 0, kGreen}, {1, 130, kRed}, {2, 70, kGreen}};
  data.errors = {{1, 130, kRed}};
  chart.setData(data);
  const auto left = chart.leftAxis();
  EXPECT_LT(left.minimum, 0);
  EXPECT_GT(left.maximum, 130);
  EXPECT_LT(left.maximum, 150);
  const QRectF plot = chart.plotArea();
  EXPECT_TRUE(plot.contains(chart.mapToWidget(1, 130))) << "the highest point stays inside the plot";
  EXPECT_GT(chart.mapToWidget(1, 0).y(), chart.mapToWidget(1, 130).y());
}

TEST_F(ChartFixture, NewDataReplacesTheCachedPicture) {
  ChartData data;
  data.line = {{0, 10, kRed}, {100, 10, kRed}, {100, 40, kRed}};
  chart.setData(data);
  EXPECT_EQ(hueNear(render(), chart.mapToWidget(50, 10)), Hue::Red);
  // Only the colours change, so a picture kept from the first call would still show red.
  for (auto& p : data.line) p.color = kGreen;
  chart.setData(data);
  EXPECT_EQ(hueNear(render(), chart.mapToWidget(50, 10)), Hue::Green);
  EXPECT_EQ(chart.data().line.size(), 3u);
  EXPECT_EQ(chart.data().line[0].color, kGreen);
}

TEST_F(ChartFixture, DenseLineKeepsARedSpike) {
  ChartData data;
  data.axis = {false, 0, 11000};
  // The green line wanders between 50 and 56, so the red point at 120 stands far above it.
  for (int i = 0; i < 11000; ++i) data.line.push_back({double(i), 50.0 + (i % 7), kGreen});
  data.line[6000] = {6000, 120, kRed};
  chart.setData(data);
  const QImage image = render();
  // A segment takes its end point's colour, so the rise into point 6000 is red just below its tip.
  EXPECT_EQ(hueNear(image, chart.mapToWidget(6000, 118)), Hue::Red);
  EXPECT_EQ(hueNear(image, chart.mapToWidget(3000, 50)), Hue::Green);
}

TEST(ChartBackground, EveryChartHasItsPicture) {
  for (ChartId id : {ChartId::Load, ChartId::Error, ChartId::Mode}) {
    const QPixmap picture = ChartWidget::standardBackground(id);
    EXPECT_FALSE(picture.isNull()) << static_cast<int>(id);
  }
}

}  // namespace
