/*
 * Maps each limiter type to the text the program shows and back, by position in one table indexed
 * by the enum value.
 */
#include "formats/passport.h"

namespace zel::formats {

namespace {

constexpr std::array<std::string_view, kLimiterTypeCount> kTypeTexts{
    "ОНК-140", "ОНК-140М", "ОНК-160С", "ОНК-160М", "ОНК-160Б",
};
// Compiling fails if the enum and the text count drift apart.
static_assert(static_cast<std::size_t>(LimiterType::Onk160B) + 1 == kLimiterTypeCount);

}  // namespace

std::string_view limiterTypeText(LimiterType type) { return kTypeTexts.at(static_cast<std::size_t>(type)); }

std::optional<LimiterType> limiterTypeFromText(std::string_view text) {
  for (std::size_t i = 0; i < kTypeTexts.size(); ++i) {
    if (kTypeTexts[i] == text) return static_cast<LimiterType>(i);
  }
  return std::nullopt;
}

}  // namespace zel::formats
