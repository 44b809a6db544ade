/*
 * Gives the limiter type texts of passport.h under the names this header declares.
 */
#include "formats/limiter_type.h"

namespace zel::formats {

std::string_view typeName(LimiterType type) { return limiterTypeText(type); }

std::optional<LimiterType> limiterTypeFromName(std::string_view name) { return limiterTypeFromText(name); }

}  // namespace zel::formats
