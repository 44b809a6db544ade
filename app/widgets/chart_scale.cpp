/*
 * Builds axis scales. fixedScale keeps the given range, and fittedScale pads the data range by 5%
 * on each side; both pick a step through niceStep from the span divided by maxTicks - 1.
 * withLeastTicks then steps down through finerStep while too few ticks show and the pixel spacing
 * allows it. ticks lists the multiples of the step inside the range, and label prints them with as
 * many decimals as the step needs.
 */
#include "app/widgets/chart_scale.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>

namespace zel::app {
namespace {

constexpr double kHeadroom = 0.05;  // of the data span, below and above

int decimalsFor(double step) {
  if (step <= 0) return 0;
  int decimals = 0;
  double scaled = step;
  // Multiplies by ten until the step is whole within a relative tolerance, at most nine times: 2.5
  // becomes 25 after one pass, so one decimal; 0.25 needs two.
  while (decimals < 9 && std::abs(scaled - std::round(scaled)) > 1e-9 * std::max(1.0, scaled)) {
    scaled *= 10;
    ++decimals;
  }
  return decimals;
}

// The rough step that puts at most `maxTicks` ticks on `span`.
double roughStep(double span, int maxTicks) { return span / std::max(1, maxTicks - 1); }

}  // namespace

double niceStep(double rough, bool integral) {
  // Zero, negative, NaN or infinite input gives step 1 on whole axes and 0 (no ticks) otherwise.
  if (!(rough > 0) || !std::isfinite(rough)) return integral ? 1 : 0;
  static constexpr std::array<double, 5> kMantissas{1, 2, 2.5, 5, 10};
  // Starts at the power of ten at or below rough and climbs a decade when no mantissa fits: rough
  // 3.2 rejects 1, 2 and 2.5 and takes 5.
  double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (;;) {
    for (double m : kMantissas) {
      const double step = m * power;
      if (step + 1e-12 * step < rough) continue;
      if (integral && (step < 1 || std::abs(step - std::round(step)) > 1e-9)) continue;
      return step;
    }
    power *= 10;
  }
}

double finerStep(double step, bool integral) {
  if (!(step > 0) || !std::isfinite(step)) return 0;
  static constexpr std::array<double, 4> kMantissas{5, 2.5, 2, 1};
  const double power = std::pow(10.0, std::floor(std::log10(step)));
  // Tries the mantissas downwards in the step's decade, then in the decade below: step 5 gives
  // 2.5, step 1 gives 0.5, and step 1 with integral gives 0.
  for (double scale : {power, power / 10}) {
    for (double m : kMantissas) {
      const double finer = m * scale;
      if (finer >= step * (1 - 1e-9)) continue;
      if (integral && (finer < 1 || std::abs(finer - std::round(finer)) > 1e-9)) continue;
      return finer;
    }
  }
  return 0;
}

AxisScale fixedScale(double minimum, double maximum, int maxTicks, bool integral) {
  if (!(maximum > minimum)) maximum = minimum + 1;
  AxisScale scale{minimum, maximum, 0};
  scale.step = niceStep(roughStep(maximum - minimum, maxTicks), integral);
  return scale;
}

AxisScale fittedScale(double lowest, double highest, int maxTicks, bool integral) {
  double span = highest - lowest;
  // A single value 10 gets span max(1, 2) = 2, so 10..12, padded to 9.9..12.1; the value -10 gets
  // -11..-9.
  if (!(span > 0)) {  // one value: give it a unit of room above (or around, when negative)
    span = std::max(1.0, std::abs(highest) * 0.2);
    if (lowest < 0) lowest -= span / 2;
    highest = lowest + span;
  }
  const double pad = span * kHeadroom;
  AxisScale scale{lowest - pad, highest + pad, 0};
  scale.step = niceStep(roughStep(scale.maximum - scale.minimum, maxTicks), integral);
  return scale;
}

AxisScale withLeastTicks(AxisScale scale, std::size_t leastTicks, double length, bool integral,
                         const std::function<double(const AxisScale&)>& spacing) {
  const double span = scale.maximum - scale.minimum;
  if (!(span > 0) || !(length > 0)) return scale;
  while (scale.ticks().size() < leastTicks) {
    double finer = finerStep(scale.step, integral);
    // At a whole step of 1 no finer whole step exists, so fractional steps are allowed.
    if (!(finer > 0) && integral) finer = finerStep(scale.step, false);
    if (!(finer > 0)) break;
    AxisScale candidate = scale;
    candidate.step = finer;
    // finer * length / span is the pixel distance between neighbouring ticks; refining stops
    // before it drops below the wanted spacing.
    if (finer * length / span < spacing(candidate)) break;
    scale = candidate;
  }
  return scale;
}

std::vector<double> AxisScale::ticks() const {
  std::vector<double> result;
  if (!hasTicks()) return result;
  const double tolerance = step * 1e-9;
  // Starts at the first multiple of the step at or above minimum, the tolerance absorbing
  // rounding; a tick within the tolerance of zero is stored as exactly 0.
  for (double k = std::ceil(minimum / step - 1e-9);; ++k) {
    const double tick = k * step;
    if (tick > maximum + tolerance) break;
    result.push_back(std::abs(tick) < tolerance ? 0.0 : tick);
  }
  return result;
}

QString AxisScale::label(double tick) const {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(tick, 'f', decimalsFor(step));
}

}  // namespace zel::app
