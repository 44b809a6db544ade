/*
 * Checks the axis arithmetic. niceStep and finerStep walk the ladder of 1, 2, 2.5 and 5 times a
 * power of ten, fixedScale and fittedScale build an AxisScale from a data range, withLeastTicks
 * refines a short axis to more ticks, and AxisScale::label formats tick values for the current
 * default locale.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "app/widgets/chart_scale.h"

namespace zel::app {
namespace {

struct StepCase {
  double rough;
  bool integral;
  double expected;
};

TEST(ChartScale, NiceStepsAreOneTwoTwoAndAHalfOrFive) {
  // A rough step is rounded up to a nice one, and integral data skip steps that are not whole
  // numbers. So 2.2 goes to 5 instead of 2.5 while 23.8 may still take 25, and a rough step of 0
  // gives 1.
  const StepCase cases[] = {
      {0.21, false, 0.25}, {0.21, true, 1},   {23.8, false, 25},  {23.8, true, 25}, {2.2, true, 5},
      {2.2, false, 2.5},   {91.7, true, 100}, {1000, true, 1000}, {0, true, 1},     {0.9, false, 1},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(niceStep(c.rough, c.integral), c.expected) << c.rough << (c.integral ? " integral" : "");
  }
}

TEST(ChartScale, FinerStepIsTheNextSmallerNiceStep) {
  // Each case goes one rung down the ladder. For whole data, 1 has no smaller whole step and the
  // answer is 0, while fractional data go on to 0.5.
  const StepCase cases[] = {
      {100, false, 50}, {50, false, 25}, {25, false, 20}, {20, false, 10}, {10, true, 5},
      {5, true, 2},     {2.5, true, 2},  {2, true, 1},    {1, true, 0},    {1, false, 0.5},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(finerStep(c.rough, c.integral), c.expected) << c.rough << (c.integral ? " integral" : "");
  }
}

TEST(ChartScale, FixedScaleKeepsTheRangeAndEndsOnATick) {
  const AxisScale scale = fixedScale(0, 11000, 12, true);
  EXPECT_EQ(scale.minimum, 0);
  EXPECT_EQ(scale.maximum, 11000);
  const auto ticks = scale.ticks();
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.front(), 0);
  EXPECT_EQ(ticks.back(), 11000);
  EXPECT_LE(static_cast<int>(ticks.size()), 12);

  // An empty range is widened by one above its value.
  const AxisScale empty = fixedScale(5, 5, 4, true);
  EXPECT_EQ(empty.minimum, 5);
  EXPECT_EQ(empty.maximum, 6);
}

TEST(ChartScale, FittedScaleLeavesHeadroomAndTicksInside) {
  struct Case {
    double lowest, highest;
  };
  // The cases include a zero-width range and a one-unit range, and these still get room on both
  // sides.
  for (const Case c : {Case{0, 130}, Case{0, 0}, Case{0, 1}, Case{40, 41}, Case{-3, 7}}) {
    const AxisScale scale = fittedScale(c.lowest, c.highest, 8, true);
    EXPECT_LT(scale.minimum, c.lowest) << c.lowest << ".." << c.highest;
    EXPECT_GT(scale.maximum, c.highest) << c.lowest << ".." << c.highest;
    const auto ticks = scale.ticks();
    ASSERT_GE(ticks.size(), 1u);
    for (double t : ticks) {
      EXPECT_GE(t, scale.minimum);
      EXPECT_LE(t, scale.maximum);
      EXPECT_EQ(t, std::round(t)) << "whole data get whole ticks";
    }
    EXPECT_LE(static_cast<int>(ticks.size()), 8);
  }
  // Headroom is small: a chart of loads up to 130 % does not waste a third of its height.
  const AxisScale load = fittedScale(0, 130, 8, true);
  EXPECT_LT(load.maximum, 140);
  EXPECT_GT(load.minimum, -10);
}

TEST(ChartScale, ShortAxesGetThreeTicksWhereTheLabelsKeepApart) {
  struct Case {
    const char* what;
    AxisScale scale;
    bool integral;
    double length;   // pixels
    double spacing;  // the least pixels between neighbouring ticks
    std::vector<double> ticks;
  };
  // In the first case 80 pixels fit three labels 15 apart, so the step of 1 is halved even for
  // whole data. The third case stops at a step of 5000 because 2500 would need five ticks, more
  // than 110 pixels at 40 apart can hold.
  const Case cases[] = {
      {"a mode of 0 or 1 takes halves", {-0.05, 1.05, 1}, true, 80, 15, {0, 0.5, 1}},
      {"record numbers on a narrow plot", {0, 7260, 10000}, true, 120, 36, {0, 2500, 5000}},
      {"three ticks at most as the room allows", {0, 11000, 10000}, true, 110, 40, {0, 5000, 10000}},
      {"too short for more labels: the step stays", {-0.05, 1.05, 1}, true, 20, 15, {0, 1}},
      {"enough ticks already", {0, 130, 50}, true, 90, 15, {0, 50, 100}},
  };
  for (const Case& c : cases) {
    const AxisScale refined =
        withLeastTicks(c.scale, 3, c.length, c.integral, [&](const AxisScale&) { return c.spacing; });
    EXPECT_EQ(refined.ticks(), c.ticks) << c.what;
    EXPECT_EQ(refined.minimum, c.scale.minimum) << c.what;
    EXPECT_EQ(refined.maximum, c.scale.maximum) << c.what;
  }
}

TEST(ChartScale, LabelsFollowTheLocaleAndTheStep) {
  const AxisScale fine{0, 1, 0.25};
  const AxisScale whole{0, 20000, 2000};
  EXPECT_EQ(fine.label(0.5), QStringLiteral("0.50"));
  EXPECT_EQ(whole.label(12000), QStringLiteral("12000"));
  QLocale::setDefault(QLocale(QLocale::Russian));
  EXPECT_EQ(fine.label(0.75), QStringLiteral("0,75"));
  EXPECT_EQ(whole.label(12000), QStringLiteral("12000")) << "no group separator in axis labels";
  // Resets the process-wide default locale so later tests format with the C locale again.
  QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace zel::app
