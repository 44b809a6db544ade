#pragma once

// Axis ranges and ticks of the charts: a range set by hand or fitted to the data, and tick steps of
// 1, 2, 2.5 or 5 times a power of ten so that the labels stay short and readable.

#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

namespace zel::app {

struct AxisScale {
  double minimum = 0;
  double maximum = 1;
  double step = 0;  // distance between ticks; 0 draws no ticks

  bool hasTicks() const { return step > 0; }
  std::vector<double> ticks() const;
  QString label(double tick) const;  // in the user's locale, as many decimals as the step needs
};

// The smallest step of the form {1, 2, 2.5, 5} x 10^k that is at least `rough`; with `integral` only
// whole steps.
double niceStep(double rough, bool integral);

// The next smaller step of that form below `step` (whole with `integral`); 0 when there is none.
double finerStep(double step, bool integral);

// Exactly minimum..maximum (a range set by hand, or one that fits the data edge to edge); an empty or
// reversed range is widened to one unit.
AxisScale fixedScale(double minimum, double maximum, int maxTicks, bool integral);

// Fits lowest..highest with some headroom on both sides, so the extreme values stay off the frame.
AxisScale fittedScale(double lowest, double highest, int maxTicks, bool integral);

// `scale` with finer steps until it shows `leastTicks` ticks, as long as neighbouring ticks on an axis of
// `length` pixels stay at least `spacing(candidate)` pixels apart. Whole steps are tried first; a range too
// short for enough whole steps (a mode of 0 or 1) takes halves and smaller.
AxisScale withLeastTicks(AxisScale scale, std::size_t leastTicks, double length, bool integral,
                         const std::function<double(const AxisScale&)>& spacing);

}  // namespace zel::app
