#pragma once

// The five limiter types and their names as the program shows them.

#include <optional>
#include <string_view>

#include "formats/passport.h"  // enum class LimiterType { Onk140, Onk140M, Onk160C, Onk160M, Onk160B }

namespace zel::formats {

// "ОНК-140", "ОНК-140М", "ОНК-160С", "ОНК-160М", "ОНК-160Б" (UTF-8, Cyrillic letters).
std::string_view typeName(LimiterType type);

// The type whose name is exactly `name`; none for any other text.
std::optional<LimiterType> limiterTypeFromName(std::string_view name);

}  // namespace zel::formats
