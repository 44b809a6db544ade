#include <array>

#include "formats/image_ident.h"
#include "formats/image_identification.h"

namespace zel::formats {

namespace {

// One date byte: the mask of its tens digit (the units are its low nibble).
struct DateByte {
  std::uint32_t offset;
  std::uint8_t tensMask;
};

struct DormexRule {
  LimiterType typeText;
  ImageField version;
  std::array<DateByte, 3> date;  // day, month, year in text order
  bool decimalDigits;            // digits as decimal numbers; otherwise upper-case hexadecimal digits
};

// Per limiter type, ONK-140 (no DORMEX file) first and without a rule.
constexpr std::array<std::optional<DormexRule>, kLimiterTypeCount> kRules{{
    std::nullopt,
    DormexRule{LimiterType::Onk140,
               onk140m::kVersionByte,
               {{{onk140m::kReadDate.offset, 0x30},
                 {onk140m::kReadDate.offset + 1, 0x10},
                 {onk140m::kReadDate.offset + 2, 0xF0}}},
               true},
    DormexRule{LimiterType::Onk160C,
               onk160c::kVersionByte,
               {{{onk160c::kReadDate.offset, 0xF0},
                 {onk160c::kReadDate.offset + 1, 0xF0},
                 {onk160c::kReadDate.offset + 2, 0xF0}}},
               false},
    DormexRule{LimiterType::Onk160M,
               onk160m::kVersionByte,
               {{{onk160m::kReadDate.offset + 1, 0xF0},
                 {onk160m::kReadDate.offset, 0xF0},
                 {onk160m::kReadDate.offset + 2, 0xF0}}},
               false},
    DormexRule{LimiterType::Onk160B,
               onk160b::kVersionByte,
               {{{onk160b::kReadDate.offset, 0xF0},
                 {onk160b::kReadDate.offset + 1, 0xF0},
                 {onk160b::kReadDate.offset + 2, 0xF0}}},
               false},
}};

// The tens digit (under `tensMask`) and the units digit: "10"-"15" for a digit above 9 in decimal, "A"-"F"
// in hexadecimal.
std::string dateByteText(std::uint8_t byte, std::uint8_t tensMask, bool decimal) {
  return decimal ? maskedBcdText(byte, tensMask) : hexPair(static_cast<std::uint8_t>(byte & (tensMask | 0x0F)));
}

bool holds(std::span<const std::uint8_t> image, std::uint32_t offset) { return offset < image.size(); }

}  // namespace

std::optional<DormexImageLines> dormexLinesFromImage(LimiterType type, std::span<const std::uint8_t> image) {
  const auto& rule = kRules.at(static_cast<std::size_t>(type));
  if (!rule) return std::nullopt;
  if (!holds(image, rule->version.offset)) return std::nullopt;
  for (const DateByte& d : rule->date) {
    if (!holds(image, d.offset)) return std::nullopt;
  }

  const auto part = [&](std::size_t i) {
    return dateByteText(image[rule->date[i].offset], rule->date[i].tensMask, rule->decimalDigits);
  };
  DormexImageLines lines;
  lines.typeName = std::string(limiterTypeText(rule->typeText));
  lines.deviceByte = std::to_string(image[rule->version.offset]);
  lines.readDate = part(0) + "." + part(1) + ".20" + part(2);
  return lines;
}

}  // namespace zel::formats
