#pragma once

// Every limiter type, for tests parameterised by type, with a name for each case.

#include <ostream>
#include <string>

#include "formats/passport.h"

namespace zel::formats {
inline void PrintTo(LimiterType type, std::ostream* out) { *out << limiterTypeText(type); }
}  // namespace zel::formats

namespace zel::tools::test {

inline constexpr formats::LimiterType kAllTypes[] = {formats::LimiterType::Onk140, formats::LimiterType::Onk140M,
                                                     formats::LimiterType::Onk160C, formats::LimiterType::Onk160M,
                                                     formats::LimiterType::Onk160B};

inline std::string label(formats::LimiterType type) {
  constexpr const char* kLabels[] = {"Onk140", "Onk140M", "Onk160C", "Onk160M", "Onk160B"};
  return kLabels[static_cast<int>(type)];
}

}  // namespace zel::tools::test
