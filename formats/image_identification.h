#pragma once

// The identification texts that the ONK-160 models keep inside their memory image, decoded for the
// identification edits. Each decoder reads only bytes inside `image`; a byte beyond its end counts as 0.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "formats/image_ident.h"
#include "formats/passport.h"

namespace zel::formats {

// The texts for the edits of the main window (UTF-8); none where the type does not set the edit.
struct ImageIdentification {
  std::optional<std::string> limiterSerial;  // Edit_O_ZN
  std::optional<std::string> limiterBrand;   // Edit_O_Marka
  std::optional<std::string> craneSerial;    // Edit_K_ZN
  std::optional<std::string> craneYear;      // Edit_K_God
  std::optional<std::string> craneGroup;     // Edit_K_A
  std::optional<std::string> craneBrand;     // Edit_K_Marka
  std::optional<std::string> craneMaker;     // Edit_K_Izg

  bool operator==(const ImageIdentification&) const = default;
};

// The identification of an ONK-160С, ONK-160М or ONK-160Б image; every item empty for the ONK-140 family.
ImageIdentification imageIdentification(LimiterType type, std::span<const std::uint8_t> image);

// --- The single conversions, also used by the loader. ---

// The Windows-1251 text of `field`: its bytes up to the first zero byte or its end.
std::string imageText(std::span<const std::uint8_t> image, ImageField field);

// The ONK-160Б crane brand: as imageText, with 0xA0 read as "Б" and 0xA8 as "П".
std::string craneBrand160B(std::span<const std::uint8_t> image);

// The unsigned little-endian 16-bit value at `offset`, in decimal.
std::string decimalU16(std::span<const std::uint8_t> image, std::uint32_t offset);

// The hex pairs (two upper-case digits each) of the bytes of `field` from its last byte to its first:
// a little-endian BCD number shows its decimal digits.
std::string hexPairsHighFirst(std::span<const std::uint8_t> image, ImageField field);

// Two upper-case hexadecimal digits.
std::string hexPair(std::uint8_t byte);

// The installation date that opens an ONK-140 image: bytes 1, 0 and 2 as hex pairs, joined by ".".
std::string installDateText140(std::span<const std::uint8_t> image);

// A clock byte as its tens digit (the bits under `tensMask`, shifted down by four) and its units digit (the
// low nibble), each in decimal: "59" for 0x59, "110" for 0x1A under 0xF0.
std::string maskedBcdText(std::uint8_t byte, std::uint8_t tensMask);

// "ОНК-160С-0" and the number when it is below 10 (negative numbers included), else "ОНК-160С-" and it.
std::string limiterBrand160C(std::int8_t modelNumber);

// "A" (Latin) and the loading group number in decimal.
std::string craneGroupText(int group);

}  // namespace zel::formats
