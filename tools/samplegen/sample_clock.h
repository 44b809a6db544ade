#pragma once

// Calendar time for record time stamps and dates, and their BCD bytes.

#include <chrono>
#include <cstdint>

namespace zel::tools {

struct Stamp {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Two decimal digits of `value` (0 to 99) as one BCD byte.
constexpr std::uint8_t bcd(int value) { return static_cast<std::uint8_t>((value / 10 % 10) << 4 | value % 10); }

// A clock that the generator moves forward record by record.
class SampleClock {
 public:
  explicit SampleClock(const Stamp& start);

  Stamp now() const;
  void advance(std::chrono::seconds step) { time_ += step; }

 private:
  std::chrono::sys_seconds time_;
};

}  // namespace zel::tools
