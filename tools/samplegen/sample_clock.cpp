/*
 * Converts a calendar Stamp to a std::chrono time in whole seconds and back, so the generator can
 * step by durations across day, month and year borders.
 */
#include "tools/samplegen/sample_clock.h"

namespace zel::tools {

using namespace std::chrono;

SampleClock::SampleClock(const Stamp& start)
    : time_(sys_days(year_month_day(year(start.year), month(static_cast<unsigned>(start.month)),
                                    day(static_cast<unsigned>(start.day)))) +
            hours(start.hour) + minutes(start.minute) + seconds(start.second)) {}

Stamp SampleClock::now() const {
  // Splitting at the day floor gives the date; the remainder, under one day, gives hours, minutes
  // and seconds.
  const auto midnight = floor<days>(time_);
  const year_month_day date(midnight);
  const hh_mm_ss clock(time_ - midnight);
  return {int(date.year()),
          static_cast<int>(unsigned(date.month())),
          static_cast<int>(unsigned(date.day())),
          static_cast<int>(clock.hours().count()),
          static_cast<int>(clock.minutes().count()),
          static_cast<int>(clock.seconds().count())};
}

}  // namespace zel::tools
