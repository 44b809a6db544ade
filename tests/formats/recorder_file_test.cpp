/*
 * Tests writeRecorderFile and readRecorderFile over every layout. A file is a copy of the image at
 * the layout's offset plus a header of passport text fields; for 0x42000-byte images the writer
 * also stores a 32-bit image sum at 0x40800. Suites cover: round trips of lines and image, text
 * rules per field (cutting to width, code page 866, '?' for characters with no byte), exact bytes
 * of chosen fields, the three-part DOS operator name and the image sum. Others feed the reader
 * truncated, empty or random files and a small buffer, and use formats with no layout. The reader
 * fills the caller's buffer, reports imageBytes and leaves bytes past them alone.
 */
#include "formats/recorder_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace zel::formats {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An image with a varied, reproducible content.
Bytes patternImage(std::size_t size) {
  // A linear congruential step, starting from a fixed value so every run gets the same bytes.
  Bytes image(size);
  std::uint32_t x = 12345;
  for (auto& b : image) {
    x = x * 1103515245u + 12345u;
    // The byte is taken from bits 16–23, because the low bits of such a generator repeat in short
    // cycles.
    b = static_cast<std::uint8_t>(x >> 16);
  }
  return image;
}

// Dereferences layoutOf's result, so it is used only with formats that have a layout.
std::size_t imageSizeOf(RecorderFormat format) { return layoutOf(format)->imageSize; }

// Little-endian 32-bit read. The top byte is made unsigned before the shift by 24, because a
// promoted int holding 0x80 or more would not fit after it.
std::uint32_t storedUint32(const Bytes& file, std::size_t offset) {
  return file[offset] | file[offset + 1] << 8 | file[offset + 2] << 16 |
         static_cast<std::uint32_t>(file[offset + 3]) << 24;
}

Bytes slice(const Bytes& file, std::size_t offset, std::size_t count) {
  return Bytes(file.begin() + static_cast<std::ptrdiff_t>(offset),
               file.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// Turns a byte string literal into a Bytes vector to compare against a file slice.
Bytes cp(std::string_view bytes) { return Bytes(bytes.begin(), bytes.end()); }

// ---- One round-trip suite over every layout -------------------------------------------------------------

struct RoundTripCase {
  // fileSize is the exact length the writer must produce. kept lists the lines the layout reads
  // back; every other line must come back nullopt.
  RecorderFormat format;
  std::size_t fileSize;
  std::vector<PassportLine> kept;  // lines read back
};

std::string shortText(int line) { return "Ё" + std::to_string(line); }  // fits every field

class LayoutRoundTrip : public testing::TestWithParam<RoundTripCase> {
 protected:
  // Every line is set, so a layout that drops a line shows it as nullopt, not as an empty line.
  PassportLines lines() const {
    PassportLines result;
    for (int i = 0; i < static_cast<int>(kPassportLineCount); ++i) result[i] = shortText(i);
    return result;
  }
};

// The image is written from a const copy and then compared with its copy, so the writer must not
// change the caller's image. The read buffer is prefilled with 0x5A so bytes the reader did not
// touch can be seen.
TEST_P(LayoutRoundTrip, KeepsItsLinesAndTheImage) {
  const auto& param = GetParam();
  const Bytes image = patternImage(imageSizeOf(param.format));
  const Bytes imageBefore = image;
  const Bytes file = writeRecorderFile(param.format, image, lines());
  ASSERT_EQ(file.size(), param.fileSize);
  EXPECT_EQ(image, imageBefore);

  Bytes loaded(kImageBufferSize, 0x5A);
  const auto items = readRecorderFile(file, param.format, loaded);
  ASSERT_EQ(items.imageBytes, image.size());

  for (int line = 0; line < static_cast<int>(kPassportLineCount); ++line) {
    SCOPED_TRACE(line);
    // A line the layout has no field for must be absent, not empty.
    const bool kept = std::count(param.kept.begin(), param.kept.end(), line) != 0;
    if (!kept) {
      EXPECT_FALSE(items.lines[line].has_value());
    } else if (param.format == RecorderFormat::Bin140Dos && line == plOperator) {
      EXPECT_EQ(items.lines[line], shortText(line) + "  ");  // parts 2 and 3 are empty
    } else {
      EXPECT_EQ(items.lines[line], shortText(line));
    }
  }

  // The image starts at file offset 0 and the sum overwrites image bytes 0x40800–0x40803. So the
  // reloaded image equals the original with those four bytes replaced. Byte 0x42000 lies between
  // the image and the first field and stays zero.
  Bytes expected = image;
  if (image.size() == kImageSize) {
    const std::uint32_t sum = ImageSum(image);
    for (std::size_t i = 0; i < 4; ++i) expected[0x40800 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    EXPECT_EQ(storedUint32(file, 0x40800), sum);
    EXPECT_EQ(file[0x42000], 0);
  }
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), loaded.begin()));
  // The reader must write nothing past the image size; the 0x5A there must remain.
  EXPECT_EQ(loaded[image.size()], 0x5A);
}

// With a zero image the sum is zero, and with empty lines every field is zero. So the whole file
// is zero, which shows that no layout writes constant bytes.
TEST_P(LayoutRoundTrip, EmptyLinesAndZeroImageGiveZeroFile) {
  const Bytes file = writeRecorderFile(GetParam().format, Bytes(imageSizeOf(GetParam().format)), PassportLines{});
  ASSERT_EQ(file.size(), GetParam().fileSize);
  EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](std::uint8_t b) { return b == 0; }));
}

// A shorter image span is written as the bytes there are, zeros after them.
TEST_P(LayoutRoundTrip, ShortImageIsPaddedWithZeros) {
  // A 100-byte image of 0x11 is padded with zeros up to the layout's image size. Its sum is 100 ×
  // 0x11 = 1700.
  const Bytes image(100, 0x11);
  const Bytes file = writeRecorderFile(GetParam().format, image, PassportLines{});
  ASSERT_EQ(file.size(), GetParam().fileSize);
  Bytes loaded(kImageBufferSize);
  readRecorderFile(file, GetParam().format, loaded);
  EXPECT_EQ(loaded[99], 0x11);
  EXPECT_EQ(loaded[100], 0x00);
  if (imageSizeOf(GetParam().format) == kImageSize) {
    EXPECT_EQ(storedUint32(file, 0x40800), 1700u);
  }
}

// The sizes in decimal: 24756 = 0x60B4, 270637 = 0x4212D, 270538 = 0x420CA, 270537 = 0x420C9,
// 271067 = 0x422DB, matching the field ends in the layout tables.
const RoundTripCase kRoundTripCases[] = {
    {RecorderFormat::Bin140Dos,
     24756,
     {plLimiterBrand, plLimiterSerial, plCraneBrand, plCraneSerial, plOperator, plDiagnosticDate, plLimiterNo2}},
    {RecorderFormat::Bin140Win,
     24756,
     {plLimiterBrand, plLimiterSerial, plCraneBrand, plCraneSerial, plCraneOwner, plOperator, plDiagnosticDate,
      plLimiterNo2}},
    {RecorderFormat::Sai140M,
     270637,
     {plLimiterBrand, plLimiterSerial, plCraneBrand, plCraneSerial, plCraneYear, plCraneGroup, plCraneMaker,
      plCraneOwner, plServiceOrg, plOperator, plCertificateNo, plCertificateDate, plDiagnosticDate}},
    {RecorderFormat::Sai160C,
     270538,
     {plCraneOwner, plServiceOrg, plOperator, plCertificateNo, plCertificateDate, plDiagnosticDate}},
    {RecorderFormat::Qir160M, 270537, {plServiceOrg, plOperator, plCertificateNo, plDiagnosticDate}},
    {RecorderFormat::Qir160B, 270537, {plServiceOrg, plOperator, plCertificateNo, plDiagnosticDate}},
    {RecorderFormat::DmxFile,
     271067,
     {plTypeName, plDeviceByte, plLimiterBrand, plLimiterSerial, plReadDate, plCraneBrand, plCraneSerial, plCraneRegNo,
      plCraneYear, plCraneGroup, plCraneMaker, plCraneOwner, plServiceOrg, plOperator, plCertificateNo,
      plCertificateDate, plDiagnosticDate}},
};

INSTANTIATE_TEST_SUITE_P(EveryLayout, LayoutRoundTrip, testing::ValuesIn(kRoundTripCases),
                         [](const auto& info) { return std::string(layoutOf(info.param.format)->name); });

// ---- Text fields --------------------------------------------------------------------------------------

struct TextCase {
  // One line written in one format. text is the UTF-8 input; readBack is what the reader must
  // return for it.
  const char* name;
  RecorderFormat format;
  PassportLine line;
  std::string text;
  std::string readBack;
};

// 20 Cyrillic and ASCII characters, exactly the width of the Bin140Win crane brand field.
const std::string k20 = "КРАН-АВТОМОБИЛЬНЫЙ-1";
// The first 30 characters end exactly after "Константин", and the first 20 end with the blank
// after the surname.
const std::string k49 = "Константинопольский Константин Константинович 123";  // 49 characters

class TextFieldRule : public testing::TestWithParam<TextCase> {};

// Every other line holds a text too, so a reader that ran past a field's end would show it.
TEST_P(TextFieldRule, ReadsBackAsStored) {
  const auto& param = GetParam();
  PassportLines lines;
  lines.fill("ЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩ");
  lines[param.line] = param.text;
  const Bytes file = writeRecorderFile(param.format, Bytes(imageSizeOf(param.format), 0x33), lines);
  Bytes image(kImageBufferSize);
  EXPECT_EQ(readRecorderFile(file, param.format, image).lines[param.line], param.readBack);
}

// Worked cases. OverWidth is cut back to 20 characters. OperatorWin keeps the first 30 characters.
// OperatorDos keeps 20 characters ending in a blank, then two blanks from the empty parts. Sai160C
// takes 17 of the 18 bytes written. DmxMaker keeps 150 of 160. Unholdable turns each character
// into '?' and keeps the blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFieldRule,
    testing::Values(
        TextCase{"ExactWidth", RecorderFormat::Bin140Win, plCraneBrand, k20, k20},
        TextCase{"OverWidth", RecorderFormat::Bin140Win, plCraneBrand, k20 + "2345", k20},
        TextCase{"Empty", RecorderFormat::Bin140Win, plCraneBrand, "", ""},
        TextCase{"OperatorWin", RecorderFormat::Bin140Win, plOperator, k49, "Константинопольский Константин"},
        TextCase{"OperatorDos", RecorderFormat::Bin140Dos, plOperator, k49, "Константинопольский   "},
        TextCase{"DosCyrillic", RecorderFormat::Bin140Dos, plCraneBrand, "Ёлка ёж №5 Ї°", "Ёлка ёж №5 Ї°"},
        // € has no code page 866 byte: its Windows-1251 byte 0x88 is stored as it is and reads as 866's И.
        TextCase{"DosWithoutCounterpart", RecorderFormat::Bin140Dos, plCraneBrand, "€5", "И5"},
        TextCase{"CertificateExact", RecorderFormat::Sai140M, plCertificateNo, "000000/0000", "000000/0000"},
        TextCase{"CertificateLong", RecorderFormat::Sai140M, plCertificateNo, "000000/00001", "000000/0000"},
        TextCase{"GroupWidth3", RecorderFormat::Sai140M, plCraneGroup, "A12", "A12"},
        TextCase{"DiagnosisDate17", RecorderFormat::Sai160C, plDiagnosticDate,
                 "13.12.2026 14:05:", "13.12.2026 14:05:"},
        TextCase{"DiagnosisDate18Cut", RecorderFormat::Sai160C, plDiagnosticDate, "13.12.2026 14:05:3",
                 "13.12.2026 14:05:"},
        TextCase{"QirOrganisation", RecorderFormat::Qir160B, plServiceOrg, "ООО «Кран-Сервис»", "ООО «Кран-Сервис»"},
        TextCase{"DmxMaker150", RecorderFormat::DmxFile, plCraneMaker, std::string(160, 'M'), std::string(150, 'M')},
        TextCase{"Unholdable", RecorderFormat::DmxFile, plCraneOwner, "√ 日", "? ?"}),
    [](const auto& info) { return std::string(info.param.name); });

// A 20-character text fills its 20-byte field with no zero after it. An empty line leaves its
// field all zero.
TEST(TextFieldBytes, FullFieldHasNoTerminatorAndEmptyFieldIsZero) {
  PassportLines lines;
  lines[plCraneBrand] = k20;
  lines[plCraneSerial] = "";
  const Bytes file = writeRecorderFile(RecorderFormat::Bin140Win, Bytes(kImage140Size), lines);
  EXPECT_EQ(slice(file, 0x00, 20), cp("\xCA\xD0\xC0\xCD-\xC0\xC2\xD2\xCE\xCC\xCE\xC1\xC8\xCB\xDC\xCD\xDB\xC9-1"));
  EXPECT_EQ(slice(file, 0x14, 20), Bytes(20, 0));
}

// The writer stores all 18 characters, though the reader takes only 17 back.
TEST(TextFieldBytes, Sai160CDiagnosisDateStoredWhole) {
  PassportLines lines;
  lines[plDiagnosticDate] = "13.12.2026 14:05:3";
  const Bytes file = writeRecorderFile(RecorderFormat::Sai160C, Bytes(kImageSize), lines);
  EXPECT_EQ(slice(file, 0x420B8, 18), cp("13.12.2026 14:05:3"));
}

// The field at 0x42125 is written, but the Sai140M reader has no read for it, so the line comes
// back absent.
TEST(TextFieldBytes, Sai140MSecondLimiterNumberWrittenNotRead) {
  PassportLines lines;
  lines[plLimiterNo2] = "12345678";
  const Bytes file = writeRecorderFile(RecorderFormat::Sai140M, Bytes(kImageSize), lines);
  EXPECT_EQ(slice(file, 0x42125, 8), cp("12345678"));
  Bytes image(kImageBufferSize);
  EXPECT_FALSE(readRecorderFile(file, RecorderFormat::Sai140M, image).lines[plLimiterNo2].has_value());
}

// ---- The DOS layout of ONK-140 ------------------------------------------------------------------------

TEST(Bin140Dos, StoresCodePage866AndLeavesOperatorPartsZero) {
  PassportLines lines;
  lines[plCraneBrand] = "АпряЁ";
  lines[plOperator] = k49;
  const Bytes file = writeRecorderFile(RecorderFormat::Bin140Dos, Bytes(kImage140Size), lines);
  // The five letters become their code page 866 bytes, followed by a zero, since five bytes do not
  // fill the 20-byte field.
  EXPECT_EQ(slice(file, 0x00, 6), (Bytes{0x80, 0xAF, 0xE0, 0xEF, 0xF0, 0x00}));
  EXPECT_EQ(slice(file, 0x64, 2), (Bytes{0x8A, 0xAE}));  // "Ко"
  // Bytes 0x78–0x9F, the second and third 20-byte operator parts, stay zero even though the
  // 49-character name is longer than the first part.
  EXPECT_EQ(slice(file, 0x78, 0xA0 - 0x78), Bytes(0xA0 - 0x78, 0));
}

// Builds a Bin140Dos file without the writer: the three operator parts at 0x64, 0x78 and 0x8C,
// with zeros everywhere else.
Bytes foreignDosFile(std::string_view part1, std::string_view part2, std::string_view part3) {
  Bytes file(0x60B4, 0);
  std::copy(part1.begin(), part1.end(), file.begin() + 0x64);
  std::copy(part2.begin(), part2.end(), file.begin() + 0x78);
  std::copy(part3.begin(), part3.end(), file.begin() + 0x8C);
  return file;
}

struct DosOperatorCase {
  const char* name;
  Bytes file;
  std::string name866;
};

class Bin140DosOperator : public testing::TestWithParam<DosOperatorCase> {};

// The reader always joins the three parts with one blank each, so empty parts still add blanks ("
// Иван "). A part that fills all 20 bytes ends at its width.
TEST_P(Bin140DosOperator, JoinsPartsWithBlanks) {
  Bytes image(kImage140Size);
  EXPECT_EQ(readRecorderFile(GetParam().file, RecorderFormat::Bin140Dos, image).lines[plOperator], GetParam().name866);
}

// "Иванов", "Иван", "Иванович" in code page 866; a part that fills its 20 bytes ends there.
INSTANTIATE_TEST_SUITE_P(
    ForeignFiles, Bin140DosOperator,
    testing::Values(DosOperatorCase{"ThreeParts",
                                    foreignDosFile("\x88\xA2\xA0\xAD\xAE\xA2", "\x88\xA2\xA0\xAD",
                                                   "\x88\xA2\xA0\xAD\xAE\xA2\xA8\xE7"),
                                    "Иванов Иван Иванович"},
                    DosOperatorCase{"MiddleOnly", foreignDosFile("", "\x88\xA2\xA0\xAD", ""), " Иван "},
                    DosOperatorCase{"FullParts",
                                    foreignDosFile(std::string(20, 'a'), std::string(20, 'b'), std::string(20, 'c')),
                                    std::string(20, 'a') + " " + std::string(20, 'b') + " " + std::string(20, 'c')}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Image sum ----------------------------------------------------------------------------------------

TEST(ImageSum, ZeroImage) { EXPECT_EQ(ImageSum(Bytes(kImageSize, 0)), 0u); }

// 0x40800 bytes of 0xFF sum to 264192 × 255 = 67368960 = 0x0403F800, stored little-endian as 00 F8
// 03 04. The 0x01 bytes from 0x40800 on are not counted. Byte 0x40804 keeps its image value, so
// exactly four bytes are replaced, and the caller's image is left as it was.
TEST(ImageSum, CoversFirst0x40800BytesOnly) {
  Bytes image(kImageSize, 0x01);
  std::fill_n(image.begin(), 0x40800, 0xFF);
  EXPECT_EQ(ImageSum(image), 67368960u);
  const Bytes before = image;
  const Bytes file = writeRecorderFile(RecorderFormat::Qir160M, image, PassportLines{});
  EXPECT_EQ(slice(file, 0x40800, 4), (Bytes{0x00, 0xF8, 0x03, 0x04}));
  EXPECT_EQ(file[0x40804], 0x01);
  EXPECT_EQ(image, before);
}

// Only the three bytes present are summed: 3 × 0x80 = 0x180.
TEST(ImageSum, ShortImageSumsWhatIsThere) { EXPECT_EQ(ImageSum(Bytes(3, 0x80)), 0x180u); }

// The reloaded image already holds the stored sum at 0x40800. The sum covers only the bytes before
// 0x40800, so writing it again gives the same sum and a byte-identical file.
TEST(ImageSum, ResavingReloadedImageGivesSameFile) {
  const Bytes image = patternImage(kImageSize);
  PassportLines lines;
  lines[plOperator] = "Петров";
  for (auto format : {RecorderFormat::Sai140M, RecorderFormat::Sai160C, RecorderFormat::DmxFile}) {
    const Bytes first = writeRecorderFile(format, image, lines);
    Bytes reloaded(kImageBufferSize);
    readRecorderFile(first, format, reloaded);
    EXPECT_EQ(writeRecorderFile(format, reloaded, lines), first);
  }
}

// ---- Readers on any bytes -----------------------------------------------------------------------------

class ReaderOnAnyBytes : public testing::TestWithParam<RecorderFormat> {};

// Lengths are chosen around the boundaries: the DOS operator field (0x64), the ONK-140 image
// offset (0xB4), one byte short of an ONK-140 file (0x60B3), inside the stored sum (0x40802), the
// end of a 0x42000 image and inside the first header field. Whether a line is present must depend
// on the layout alone, never on the file length.
TEST_P(ReaderOnAnyBytes, TruncatedFilesGiveWhatIsThere) {
  const RecorderFormat format = GetParam();
  const Layout& layout = *layoutOf(format);
  PassportLines lines;
  lines.fill(std::string(200, 'x'));
  const Bytes full = writeRecorderFile(format, patternImage(layout.imageSize), lines);
  const auto fullItems = [&] {
    Bytes image(kImageBufferSize);
    return readRecorderFile(full, format, image);
  }();

  for (std::size_t length :
       {std::size_t{0}, std::size_t{1}, std::size_t{0x64}, std::size_t{0xB4}, std::size_t{0xC0}, std::size_t{0x6000},
        std::size_t{0x60B3}, std::size_t{0x40802}, std::size_t{0x42000}, std::size_t{0x42010}, full.size() - 1}) {
    SCOPED_TRACE(length);
    const Bytes file(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(std::min(length, full.size())));
    Bytes image(kImageBufferSize, 0x5A);
    const auto items = readRecorderFile(file, format, image);
    // Image bytes available are those after the image offset. For example, a 0x64-byte Bin140Dos
    // file stops before 0xB4, so none are available.
    const std::size_t present = file.size() > layout.imageOffset ? file.size() - layout.imageOffset : 0;
    EXPECT_EQ(items.imageBytes, std::min<std::size_t>(present, layout.imageSize));
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(items.imageBytes),
                           full.begin() + layout.imageOffset));
    // The byte just past the copied part must still hold the 0x5A fill.
    EXPECT_EQ(image[items.imageBytes], 0x5A);
    for (std::size_t line = 0; line < kPassportLineCount; ++line) {
      EXPECT_EQ(items.lines[line].has_value(), fullItems.lines[line].has_value());
    }
  }
}

// An empty file gives no image bytes, and every line is absent or empty. The Bin140Dos operator is
// the exception: joining three empty parts gives two blanks.
TEST_P(ReaderOnAnyBytes, EmptyFileGivesEmptyLines) {
  Bytes image(kImageBufferSize);
  const auto items = readRecorderFile({}, GetParam(), image);
  EXPECT_EQ(items.imageBytes, 0u);
  for (std::size_t line = 0; line < kPassportLineCount; ++line) {
    const bool joinedParts = GetParam() == RecorderFormat::Bin140Dos && line == plOperator;
    EXPECT_EQ(items.lines[line].value_or(""), joinedParts ? "  " : "");
  }
}

// The buffer passed is a 10-byte span over 16 bytes. The reader copies at most 10 bytes even from
// a file whose image is longer, and byte 10 keeps its fill.
TEST_P(ReaderOnAnyBytes, RandomBytesAndSmallImageBuffer) {
  for (std::size_t length : {std::size_t{7}, std::size_t{0x6100}, std::size_t{0x42300}}) {
    const Bytes file = patternImage(length);
    Bytes image(16, 0x5A);
    const auto items = readRecorderFile(file, GetParam(), std::span(image).first(10));
    const std::size_t offset = layoutOf(GetParam())->imageOffset;
    EXPECT_EQ(items.imageBytes, length > offset ? std::min<std::size_t>(10, length - offset) : 0u);
    EXPECT_EQ(image[10], 0x5A);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, ReaderOnAnyBytes,
                         testing::Values(RecorderFormat::Bin140Dos, RecorderFormat::Bin140Win, RecorderFormat::Sai140M,
                                         RecorderFormat::Sai160C, RecorderFormat::Qir160M, RecorderFormat::Qir160B,
                                         RecorderFormat::DmxFile),
                         [](const auto& info) { return std::string(layoutOf(info.param)->name); });

// ZelFile and the raw values 0, 9 and -1 have no layout. The reader returns no image bytes and no
// lines and leaves the buffer untouched; the writer throws std::invalid_argument.
TEST(FormatsWithoutLayout, ReadNothingAndCannotBeWritten) {
  const Bytes file = patternImage(0x42300);
  for (auto format : {RecorderFormat::ZelFile, RecorderFormat{0}, RecorderFormat{9}, RecorderFormat{-1}}) {
    Bytes image(kImageBufferSize, 0x5A);
    const auto items = readRecorderFile(file, format, image);
    EXPECT_EQ(items.imageBytes, 0u);
    EXPECT_TRUE(std::none_of(items.lines.begin(), items.lines.end(), [](const auto& l) { return l.has_value(); }));
    EXPECT_EQ(image[0], 0x5A);
    EXPECT_THROW(writeRecorderFile(format, image, PassportLines{}), std::invalid_argument);
  }
}

}  // namespace
}  // namespace zel::formats
