/*
 * Decodes the identification texts that the three ONK-160 layouts keep in a memory image.
 * imageIdentification picks one builder per layout by limiter type. Each builder fills only the
 * fields its layout holds and leaves the rest empty. The builders share the single conversions
 * below, which the loader also calls: Windows-1251 text fields, 16-bit decimals, BCD hex pairs and
 * fixed prefixes.
 */
#include "formats/image_identification.h"

#include "formats/byte_view.h"
#include "formats/codepage.h"

namespace zel::formats {

namespace {

ImageIdentification identification160C(std::span<const std::uint8_t> image) {
  using namespace onk160c;
  ImageIdentification id;
  id.limiterSerial = imageText(image, kLimiterSerial);
  // The model number is read signed: 0x05 gives "ОНК-160С-05", and 0xF6 (−10) gives
  // "ОНК-160С-0-10".
  id.limiterBrand = limiterBrand160C(ByteView(image).s8(kModelNumber.offset));
  id.craneSerial = decimalU16(image, kCraneSerial.offset);
  id.craneYear = decimalU16(image, kCraneYear.offset);
  id.craneGroup = craneGroupText(ByteView(image).s8(kCraneGroup.offset));
  id.craneBrand = imageText(image, kCraneBrand);
  id.craneMaker = imageText(image, kCraneMaker);
  return id;
}

ImageIdentification identification160M(std::span<const std::uint8_t> image) {
  using namespace onk160m;
  ImageIdentification id;
  // These fields are little-endian BCD, so their hex pairs, last byte first, spell the decimal
  // digits: year bytes 0x24 0x20 give "2024".
  id.craneSerial = hexPairsHighFirst(image, kCraneSerial);
  id.craneYear = hexPairsHighFirst(image, kCraneYear);
  id.limiterSerial = hexPairsHighFirst(image, kLimiterSerial);
  // Read unsigned here but signed for ONK-160С and ONK-160Б, so a byte 0xFF gives "A255" here and
  // "A-1" there.
  id.craneGroup = craneGroupText(ByteView(image).u8(kCraneGroup.offset));
  return id;
}

ImageIdentification identification160B(std::span<const std::uint8_t> image) {
  using namespace onk160b;
  ImageIdentification id;
  id.craneSerial = decimalU16(image, kCraneSerial.offset);
  id.craneYear = decimalU16(image, kCraneYear.offset);
  id.craneGroup = craneGroupText(ByteView(image).s8(kCraneGroup.offset));
  id.craneBrand = craneBrand160B(image);
  id.limiterSerial = imageText(image, kLimiterSerial);
  // The limiter brand is not taken from the image; it is the type's own text.
  id.limiterBrand = std::string(limiterTypeText(LimiterType::Onk160B));
  return id;
}

}  // namespace

ImageIdentification imageIdentification(LimiterType type, std::span<const std::uint8_t> image) {
  switch (type) {
    case LimiterType::Onk160C: return identification160C(image);
    case LimiterType::Onk160M: return identification160M(image);
    case LimiterType::Onk160B: return identification160B(image);
    case LimiterType::Onk140:
    case LimiterType::Onk140M: break;
  }
  // Both ONK-140 types fall through to an identification with every item empty.
  return {};
}

std::string imageText(std::span<const std::uint8_t> image, ImageField field) {
  return ByteView(image).text(field.offset, field.width);
}

std::string craneBrand160B(std::span<const std::uint8_t> image) {
  std::string bytes = ByteView(image).fieldBytes(onk160b::kCraneBrand.offset, onk160b::kCraneBrand.width);
  // The bytes are replaced before decoding, because Windows-1251 would otherwise read 0xA0 as a
  // no-break space and 0xA8 as Ё.
  for (char& c : bytes) {
    if (static_cast<std::uint8_t>(c) == 0xA0) c = static_cast<char>(0xC1);  // Б
    if (static_cast<std::uint8_t>(c) == 0xA8) c = static_cast<char>(0xCF);  // П
  }
  return cp1251ToUtf8(bytes);
}

std::string decimalU16(std::span<const std::uint8_t> image, std::uint32_t offset) {
  return std::to_string(ByteView(image).u16(offset));
}

std::string hexPairsHighFirst(std::span<const std::uint8_t> image, ImageField field) {
  std::string text;
  // Counts i down from width − 1 to 0. Testing `i-- > 0` stops before the unsigned index wraps,
  // and a width of 0 yields "".
  for (std::uint32_t i = field.width; i-- > 0;) text += hexPair(ByteView(image).u8(field.offset + i));
  return text;
}

std::string hexPair(std::uint8_t byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  // High nibble first: 0x3A gives "3A".
  return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

std::string installDateText140(std::span<const std::uint8_t> image) {
  const ByteView bytes(image);
  // Bytes 0x15 0x03 0x24 give "03.15.24".
  return hexPair(bytes.u8(1)) + "." + hexPair(bytes.u8(0)) + "." + hexPair(bytes.u8(2));
}

std::string maskedBcdText(std::uint8_t byte, std::uint8_t tensMask) {
  // Appended rather than string + string: GCC 12 at -O3 reports a false -Wrestrict inside the latter.
  return std::to_string((byte & tensMask) >> 4).append(std::to_string(byte & 0x0F));
}

std::string limiterBrand160C(std::int8_t modelNumber) {
  return std::string(modelNumber < 10 ? "ОНК-160С-0" : "ОНК-160С-") + std::to_string(modelNumber);
}

// Appended rather than "literal" + string: GCC 12 at -O3 reports a false -Wrestrict inside the latter.
std::string craneGroupText(int group) { return std::string("A").append(std::to_string(group)); }

}  // namespace zel::formats
