/*
 * Gives the current local wall-clock time as chrono local seconds, built from the broken-down
 * local time.
 */
#include <ctime>

#include "reports/core/report_context.h"

namespace zel::reports {

std::chrono::local_seconds localClockNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  using namespace std::chrono;
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
  const local_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
  return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

}  // namespace zel::reports
