#pragma once

// Identification bytes that the recorders keep inside the memory image, and the DORMEX header lines made
// from them. The image offsets are also file offsets in the 0x42000-byte layouts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "formats/passport.h"

namespace zel::formats {

struct ImageField {
  std::uint32_t offset;
  std::uint32_t width;
};

namespace onk140 {
inline constexpr ImageField kInstallDate{0x0, 3};  // BCD, first long-term block
}  // namespace onk140

namespace onk140m {
// BCD: day (tens in bits 4-5), month (tens in bit 4), year.
inline constexpr ImageField kReadDate{0x40782, 3};
inline constexpr ImageField kVersionByte{0x407B2, 1};
}  // namespace onk140m

namespace onk160c {
inline constexpr ImageField kLimiterSerial{0x38B80, 8};  // Windows-1251 text
inline constexpr ImageField kModelNumber{0x38B88, 1};    // signed
inline constexpr ImageField kVersionByte{0x38B8C, 1};
inline constexpr ImageField kCraneSerial{0x38BDE, 2};  // unsigned 16-bit
inline constexpr ImageField kCraneYear{0x38BE0, 2};    // unsigned 16-bit
inline constexpr ImageField kCraneGroup{0x38BE2, 1};   // signed
inline constexpr ImageField kCraneBrand{0x38BE3, 15};  // Windows-1251 text
inline constexpr ImageField kReadDate{0x38BF2, 3};     // BCD: day, month, year
inline constexpr ImageField kCraneMaker{0x38BF5, 40};  // Windows-1251 text
}  // namespace onk160c

namespace onk160m {
inline constexpr ImageField kCraneSerial{0x0, 4};    // BCD, little-endian, 8 digits
inline constexpr ImageField kCraneYear{0x6, 2};      // BCD, little-endian, 4 digits
inline constexpr ImageField kCraneGroup{0x8, 1};     // unsigned
inline constexpr ImageField kLimiterSerial{0xE, 4};  // BCD, little-endian, 8 digits
inline constexpr ImageField kReadDate{0x12, 3};      // BCD: month, day, year
inline constexpr ImageField kVersionByte{0x18, 1};
}  // namespace onk160m

namespace onk160b {
inline constexpr ImageField kCraneSerial{0x0, 2};  // unsigned 16-bit
inline constexpr ImageField kCraneYear{0x2, 2};    // unsigned 16-bit
inline constexpr ImageField kVersionByte{0x4, 1};
inline constexpr ImageField kCraneGroup{0x6, 1};      // signed
inline constexpr ImageField kCraneBrand{0x7, 13};     // Windows-1251, but 0xA0 stands for Б and 0xA8 for П
inline constexpr ImageField kLimiterSerial{0x14, 9};  // Windows-1251 text
inline constexpr ImageField kReadDate{0x1F, 3};       // BCD: day, month, year
}  // namespace onk160b

// Lines 0, 1 and 4 of a DORMEX header, UTF-8.
struct DormexImageLines {
  std::string typeName;    // an ONK-140М image gets "ОНК-140"
  std::string deviceByte;  // the version byte in decimal
  std::string readDate;    // DD.MM.20YY from the image's date bytes
};

// The DORMEX lines of `type` made from `image`; none for ONK-140 (it has no DORMEX file) and for an image
// too short to hold the bytes.
std::optional<DormexImageLines> dormexLinesFromImage(LimiterType type, std::span<const std::uint8_t> image);

}  // namespace zel::formats
