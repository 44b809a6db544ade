/*
 * Tests dormexLinesFromImage, which takes a limiter type and a recorder image and builds three
 * passport lines from bytes at offsets that depend on the type: type name, device byte as a
 * decimal number, and read date as day.month.20year. It also writes those lines into a DmxFile
 * header and reads them back. The file then checks the type name texts both ways and the ordered
 * list of recorder formats each type may use.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "formats/image_ident.h"
#include "formats/recorder_file.h"

namespace zel::formats {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One limiter type, with the bytes to poke into a zeroed image and the three strings expected
// back.
struct DormexCase {
  const char* name;
  LimiterType type;
  std::vector<std::pair<std::uint32_t, std::uint8_t>> bytes;  // image offset, value
  std::string typeName;
  std::string deviceByte;
  std::string readDate;
};

class DormexLines : public testing::TestWithParam<DormexCase> {};

TEST_P(DormexLines, MadeFromImage) {
  // Only the listed bytes are set, so a field with no entry reads as zero; the second Onk140M case
  // shows this with device byte "0".
  Bytes image(kImageSize, 0);
  for (const auto& [offset, value] : GetParam().bytes) image[offset] = value;
  const auto lines = dormexLinesFromImage(GetParam().type, image);
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(lines->typeName, GetParam().typeName);
  EXPECT_EQ(lines->deviceByte, GetParam().deviceByte);
  EXPECT_EQ(lines->readDate, GetParam().readDate);
}

// Worked cases. Onk140M masks the day byte 0xD7 to 0x17 and the month byte 0x32 to 0x12, giving
// "17.12.2026". The nibbles are printed in decimal, so a day of 0x3F shows as "3" then "15",
// giving "315". Onk160M prints the month at 0x12 and the day at 0x13 in hex, giving "FF.0A.20BC".
// Onk140M's type name is "ОНК-140", without the М that limiterTypeText gives.
INSTANTIATE_TEST_SUITE_P(
    EveryType, DormexLines,
    testing::Values(DormexCase{"Onk140MMaskedNibbles",
                               LimiterType::Onk140M,
                               {{0x40782, 0xD7}, {0x40783, 0x32}, {0x40784, 0x26}, {0x407B2, 0xC8}},
                               "ОНК-140",
                               "200",
                               "17.12.2026"},
                    DormexCase{"Onk140MNibblesAboveNine",
                               LimiterType::Onk140M,
                               {{0x40782, 0x3F}, {0x40783, 0x1C}, {0x40784, 0xAB}},
                               "ОНК-140",
                               "0",
                               "315.112.201011"},
                    DormexCase{"Onk160C",
                               LimiterType::Onk160C,
                               {{0x38BF2, 0x31}, {0x38BF3, 0x01}, {0x38BF4, 0x25}, {0x38B8C, 0xFF}},
                               "ОНК-160С",
                               "255",
                               "31.01.2025"},
                    DormexCase{"Onk160MMonthFirstInImage",
                               LimiterType::Onk160M,
                               {{0x12, 0x05}, {0x13, 0x17}, {0x14, 0x24}, {0x18, 7}},
                               "ОНК-160М",
                               "7",
                               "17.05.2024"},
                    DormexCase{"Onk160MNotBcd",
                               LimiterType::Onk160M,
                               {{0x12, 0x0A}, {0x13, 0xFF}, {0x14, 0xBC}},
                               "ОНК-160М",
                               "0",
                               "FF.0A.20BC"},
                    DormexCase{"Onk160B",
                               LimiterType::Onk160B,
                               {{0x1F, 0x09}, {0x20, 0x11}, {0x21, 0x23}, {0x04, 3}},
                               "ОНК-160Б",
                               "3",
                               "09.11.2023"}),
    [](const auto& info) { return std::string(info.param.name); });

// Onk140 never yields lines. For the other types the image must reach the last byte read. Onk160M
// reads its device byte at 0x18, so 0x18 bytes fail and 0x19 pass. Onk140M's device byte is at
// 0x407B2, and Onk160C's year is at 0x38BF4.
TEST(DormexLines, NoneForOnk140OrShortImage) {
  EXPECT_FALSE(dormexLinesFromImage(LimiterType::Onk140, Bytes(kImageSize)).has_value());
  EXPECT_FALSE(dormexLinesFromImage(LimiterType::Onk160M, Bytes(0x18)).has_value());
  EXPECT_TRUE(dormexLinesFromImage(LimiterType::Onk160M, Bytes(0x19)).has_value());
  EXPECT_FALSE(dormexLinesFromImage(LimiterType::Onk140M, Bytes(0x407B2)).has_value());
  EXPECT_FALSE(dormexLinesFromImage(LimiterType::Onk160C, Bytes(0x38BF4)).has_value());
}

// The made lines go into their PassportLines slots, are written as a DmxFile, and read back as
// UTF-8.
TEST(DormexLines, WrittenIntoTheHeader) {
  Bytes image(kImageSize, 0);
  image[0x40782] = 0xD7;
  image[0x40783] = 0x32;
  image[0x40784] = 0x26;
  const auto made = dormexLinesFromImage(LimiterType::Onk140M, image);
  ASSERT_TRUE(made.has_value());
  PassportLines lines;
  lines[plTypeName] = made->typeName;
  lines[plDeviceByte] = made->deviceByte;
  lines[plReadDate] = made->readDate;
  const Bytes file = writeRecorderFile(RecorderFormat::DmxFile, image, lines);
  // The type name field starts at 0x42001, one byte past the 0x42000-byte image. It holds the
  // Windows-1251 name, then a zero, because seven bytes do not fill the 20-byte field.
  EXPECT_EQ(Bytes(file.begin() + 0x42001, file.begin() + 0x42009), (Bytes{0xCE, 0xCD, 0xCA, '-', '1', '4', '0', 0}));
  // The reader needs a buffer of kImageBufferSize to copy the image into; only the lines are
  // checked here.
  Bytes loaded(kImageBufferSize);
  const auto items = readRecorderFile(file, RecorderFormat::DmxFile, loaded);
  EXPECT_EQ(items.lines[plTypeName], "ОНК-140");
  EXPECT_EQ(items.lines[plReadDate], "17.12.2026");
}

// Each text maps to its type and back again.
TEST(LimiterTypes, TextsAndFormats) {
  const std::pair<LimiterType, const char*> texts[] = {
      {LimiterType::Onk140, "ОНК-140"},   {LimiterType::Onk140M, "ОНК-140М"}, {LimiterType::Onk160C, "ОНК-160С"},
      {LimiterType::Onk160M, "ОНК-160М"}, {LimiterType::Onk160B, "ОНК-160Б"},
  };
  for (const auto& [type, text] : texts) {
    EXPECT_EQ(limiterTypeText(type), text);
    EXPECT_EQ(limiterTypeFromText(text), type);
  }
  // The Latin M differs from the Cyrillic М in the table, and the trailing blank is not trimmed,
  // so matching is exact.
  EXPECT_FALSE(limiterTypeFromText("ОНК-140M").has_value());  // Latin M
  EXPECT_FALSE(limiterTypeFromText("ОНК-140 ").has_value());
  EXPECT_FALSE(limiterTypeFromText("").has_value());

  using F = RecorderFormat;
  // formatsForType's result is copied into a vector so that order and content can be compared
  // directly.
  const auto formats = [](LimiterType type) {
    const auto list = formatsForType(type);
    return std::vector<F>(list.begin(), list.end());
  };
  // Onk140 has two formats of its own. Every other type lists DmxFile first, then its own format.
  EXPECT_EQ(formats(LimiterType::Onk140), (std::vector<F>{F::Bin140Win, F::Bin140Dos}));
  EXPECT_EQ(formats(LimiterType::Onk140M), (std::vector<F>{F::DmxFile, F::Sai140M}));
  EXPECT_EQ(formats(LimiterType::Onk160C), (std::vector<F>{F::DmxFile, F::Sai160C}));
  EXPECT_EQ(formats(LimiterType::Onk160M), (std::vector<F>{F::DmxFile, F::Qir160M}));
  EXPECT_EQ(formats(LimiterType::Onk160B), (std::vector<F>{F::DmxFile, F::Qir160B}));
}

}  // namespace
}  // namespace zel::formats
