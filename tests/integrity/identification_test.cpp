// Decoding the identification that the ONK-160 models keep inside their memory image.

#include <gtest/gtest.h>

#include <vector>

#include "formats/image_identification.h"

namespace zel::formats {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An image of zeros with `bytes` stored at their offsets.
Bytes imageOf(std::size_t size, std::initializer_list<std::pair<std::uint32_t, Bytes>> bytes) {
  // Each byte list is copied at its offset into a zero image, so the offsets plus lengths must fit
  // within size.
  Bytes image(size, 0);
  for (const auto& [offset, values] : bytes) std::copy(values.begin(), values.end(), image.begin() + offset);
  return image;
}

// Values below 10, negatives included, get a leading zero, so -1 comes out as "0-1".
TEST(LimiterBrand160C, LeadingZeroBelowTen) {
  EXPECT_EQ(limiterBrand160C(7), "ОНК-160С-07");
  EXPECT_EQ(limiterBrand160C(12), "ОНК-160С-12");
  EXPECT_EQ(limiterBrand160C(10), "ОНК-160С-10");
  EXPECT_EQ(limiterBrand160C(0), "ОНК-160С-00");
  EXPECT_EQ(limiterBrand160C(-1), "ОНК-160С-0-1");  // model byte 0xFF
  EXPECT_EQ(limiterBrand160C(-128), "ОНК-160С-0-128");
}

// The eight serial bytes are read without looking for a terminator. The 0xFF right after them
// gives model -1 and so the brand "ОНК-160С-0-1". The group byte 0x03 gives "A3".
TEST(ImageIdentification, Onk160C) {
  const auto image =
      imageOf(0x42000, {
                           {0x38B80, {'0', '4', '2', '1', '7', '-', 'A', 'B'}},  // eight bytes, no terminating zero
                           {0x38B88, {0xFF}},
                           {0x38BDE, {0x39, 0x30, 0xDF, 0x07}},  // 12345, 2015
                           {0x38BE2, {0x03}},
                           {0x38BE3, {0xCA, 0xD1, 0x2D, 0x33}},  // КС-3
                           {0x38BF5, {0xC7, 0xC0, 0xCE}},        // ЗАО
                       });
  const ImageIdentification id = imageIdentification(LimiterType::Onk160C, image);
  EXPECT_EQ(id.limiterSerial, "04217-AB");
  EXPECT_EQ(id.limiterBrand, "ОНК-160С-0-1");
  EXPECT_EQ(id.craneSerial, "12345");
  EXPECT_EQ(id.craneYear, "2015");
  EXPECT_EQ(id.craneGroup, "A3");
  EXPECT_EQ(id.craneBrand, "КС-3");
  EXPECT_EQ(id.craneMaker, "ЗАО");
}

// The serials and the year are printed as hex pairs with the high byte first. For example, 78 56
// 34 12 gives "12345678" and 14 20 gives "2014". The group byte 0xC8 prints in decimal as "A200".
TEST(ImageIdentification, Onk160M) {
  const auto image = imageOf(0x42000, {
                                          {0x00, {0x78, 0x56, 0x34, 0x12}},
                                          {0x06, {0x14, 0x20}},
                                          {0x08, {0xC8}},
                                          {0x0E, {0x01, 0x00, 0x50, 0x09}},
                                      });
  const ImageIdentification id = imageIdentification(LimiterType::Onk160M, image);
  EXPECT_EQ(id.craneSerial, "12345678");
  EXPECT_EQ(id.craneYear, "2014");
  EXPECT_EQ(id.craneGroup, "A200");
  EXPECT_EQ(id.limiterSerial, "09500001");
  EXPECT_FALSE(id.limiterBrand || id.craneBrand || id.craneMaker);
}

// The two little-endian words are printed in decimal: 0x2710 is 10000 and 0x07DE is 2014. The
// group byte 0xC8 is read as signed, 200 - 256 = -56, which gives "A-56". The limiter brand is
// fixed for this type.
TEST(ImageIdentification, Onk160B) {
  const auto image = imageOf(0x42000, {
                                          {0x00, {0x10, 0x27, 0xDE, 0x07}},  // 10000, 2014
                                          {0x06, {0xC8}},
                                          {0x07, {0xA8, 0xCA, 0xA0, 0x2D, 0x31, 0x36, 0xC0}},  // П К Б - 1 6 А
                                          {0x14, {'1', '2', '3', '4', '5', '6', '7', '8', '9'}},
                                      });
  const ImageIdentification id = imageIdentification(LimiterType::Onk160B, image);
  EXPECT_EQ(id.craneSerial, "10000");
  EXPECT_EQ(id.craneYear, "2014");
  EXPECT_EQ(id.craneGroup, "A-56");
  EXPECT_EQ(id.craneBrand, "ПКБ-16А");
  EXPECT_EQ(id.limiterSerial, "123456789");
  EXPECT_EQ(id.limiterBrand, "ОНК-160Б");
  EXPECT_FALSE(id.craneMaker.has_value());
}

// Even an image full of nonzero bytes yields an empty identification for these types.
TEST(ImageIdentification, NothingForTheOnk140Family) {
  const std::vector<std::uint8_t> image(0x42000, 0x41);
  EXPECT_EQ(imageIdentification(LimiterType::Onk140, image), ImageIdentification{});
  EXPECT_EQ(imageIdentification(LimiterType::Onk140M, image), ImageIdentification{});
}

// The image ends right after the four serial bytes, so the model byte reads 0, giving "-00", and
// the crane serial reads 0.
TEST(ImageIdentification, BytesBeyondAShortImageReadAsZero) {
  const auto image = imageOf(0x38B84, {{0x38B80, {'1', '2', '3', '4'}}});
  const ImageIdentification id = imageIdentification(LimiterType::Onk160C, image);
  EXPECT_EQ(id.limiterSerial, "1234");
  EXPECT_EQ(id.limiterBrand, "ОНК-160С-00");
  EXPECT_EQ(id.craneSerial, "0");
  EXPECT_EQ(id.craneBrand, "");
}

TEST(HexPairs, UpperCaseHighByteFirst) {
  const std::vector<std::uint8_t> image{0x0A, 0xBC, 0x99};
  // The range {0, 3} covers bytes 0 to 2, printed last byte first. decimalU16 reads bytes 1 and 2
  // as one little-endian word.
  EXPECT_EQ(hexPairsHighFirst(image, {0, 3}), "99BC0A");
  EXPECT_EQ(hexPair(0x0A), "0A");
  EXPECT_EQ(decimalU16(image, 1), std::to_string(0x99BC));
}

}  // namespace
}  // namespace zel::formats
