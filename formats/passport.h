#pragma once

// The identification list and the limiter types.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zel::formats {

// The lines of the identification list `PassportLines`.
enum PassportLine : int {
  plTypeName = 0,          // limiter type text
  plDeviceByte = 1,        // recorder version byte as decimal text
  plLimiterBrand = 2,      // limiter brand (model designation)
  plLimiterSerial = 3,     // limiter serial number
  plReadDate = 4,          // date taken from the image, DD.MM.20YY
  plCraneBrand = 5,        // crane brand
  plCraneSerial = 6,       // crane serial number
  plCraneRegNo = 7,        // crane registration number
  plCraneYear = 8,         // crane year of manufacture
  plCraneGroup = 9,        // crane loading group ("A0")
  plCraneMaker = 10,       // crane maker
  plCraneOwner = 11,       // crane owner
  plServiceOrg = 12,       // service organisation
  plOperator = 13,         // operator's name
  plCertificateNo = 14,    // operator's certificate number
  plCertificateDate = 15,  // date until which the certificate is valid
  plDiagnosticDate = 16,   // diagnosis date and time ("dd.mm.yyyy hh:mm")
  plLimiterNo2 = 17,       // second limiter number
};

inline constexpr std::size_t kPassportLineCount = 18;
// Lines 0 to 16, those a DORMEX header carries: the list the main window starts with.
inline constexpr std::size_t kDormexHeaderLineCount = 17;
// The lines that the main window shows in an edit: all but the type text, the version byte and the reading date.
inline constexpr std::size_t kEditableLineCount = 15;

// The identification list: one UTF-8 text per `PassportLine`.
using PassportLines = std::array<std::string, kPassportLineCount>;

enum class LimiterType { Onk140, Onk140M, Onk160C, Onk160M, Onk160B };
inline constexpr std::size_t kLimiterTypeCount = 5;

// "ОНК-140", "ОНК-140М", "ОНК-160С", "ОНК-160М", "ОНК-160Б" (UTF-8).
std::string_view limiterTypeText(LimiterType type);

// The type whose text is exactly `text`; none for any other text.
std::optional<LimiterType> limiterTypeFromText(std::string_view text);

}  // namespace zel::formats
