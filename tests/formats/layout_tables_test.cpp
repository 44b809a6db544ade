// Every header field of every layout at its own offset and width, holding its own line: the whole written
// file is compared byte for byte, so a field moved, resized or given another line shows here even where
// the fields around it would still fit.

#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/recorder_file.h"

namespace zel::formats {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One header field: its file offset, its width, and the passport line that fills it. written ==
// false marks the DOS operator parts, which the writer leaves zero. read may be smaller than the
// width (Sai160C diagnostic date: 18 wide, 17 read) or 0 (Sai140M second limiter number).
struct HeaderField {
  std::uint32_t offset;
  std::uint16_t width;
  PassportLine line;
  bool written = true;     // false: left zero by the writer
  std::uint16_t read = 0;  // bytes the reader takes; 0: the field is never read
};

// imageOffset is where the image starts in the file. fileSize is the whole file length, header and
// image together.
struct LayoutCase {
  RecorderFormat format;
  std::uint32_t imageOffset;
  std::uint32_t imageSize;
  std::uint32_t fileSize;
  std::vector<HeaderField> fields;
};

// gtest prints a parameter through this function in failure messages, so a failing case is named
// by its layout, not shown as a byte dump.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << layoutOf(c.format)->name; }

// Line i is written as a run of one letter of its own, long enough to fill any field.
std::string marker(int line) { return std::string(200, static_cast<char>('a' + line)); }

// Byte i is (i * 131 + i / 251) mod 256, e.g. 0, 131, 6, 137 for i = 0..3. The i / 251 term shifts
// the 256-byte cycle of i * 131, so a copy shifted by whole cycles still shows.
Bytes patternImage(std::size_t size) {
  Bytes image(size);
  for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<std::uint8_t>(i * 131 + i / 251);
  return image;
}

// The file that the writer must produce, built from the case's table alone.
Bytes expectedFile(const LayoutCase& c, const Bytes& image) {
  // The file starts as zeros, with the image placed at its offset.
  Bytes file(c.fileSize, 0);
  std::copy(image.begin(), image.end(), file.begin() + c.imageOffset);
  // For 0x42000-byte images the image starts at offset 0. The 32-bit little-endian sum of the
  // first 0x40800 image bytes replaces the four image bytes at 0x40800.
  if (c.imageSize == 0x42000) {
    const std::uint32_t sum = std::accumulate(image.begin(), image.begin() + 0x40800, std::uint32_t{0});
    for (int i = 0; i < 4; ++i) file[0x40800 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
  }
  // Each written field is filled across its whole width with its line's letter. Each marker is 200
  // long, more than the widest field (150), so the writer must cut it to the width. Unwritten
  // parts stay zero.
  for (const HeaderField& f : c.fields) {
    if (f.written) std::fill_n(file.begin() + f.offset, f.width, static_cast<std::uint8_t>('a' + f.line));
  }
  return file;
}

// The lines the reader must give: parts of one line are joined with a blank.
std::array<std::optional<std::string>, kPassportLineCount> expectedLines(const LayoutCase& c) {
  // Lines that no field reads stay nullopt.
  std::array<std::optional<std::string>, kPassportLineCount> lines;
  for (const HeaderField& f : c.fields) {
    if (f.read == 0) continue;
    // The reader takes f.read bytes of the marker. An unwritten part is all zeros and so reads as
    // empty.
    const std::string part = f.written ? marker(f.line).substr(0, f.read) : "";
    auto& line = lines[f.line];
    // Later parts join the line after one blank. For Bin140Dos, operator becomes 20 letters
    // followed by two blanks, from the two empty parts.
    line = line ? *line + " " + part : part;
  }
  return lines;
}

class LayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, WritesEveryFieldInPlaceAndReadsItBack) {
  const LayoutCase& c = GetParam();
  PassportLines lines;
  // Line i gets the letter 'a' + i, so any byte in the file shows which line put it there.
  for (int i = 0; i < static_cast<int>(kPassportLineCount); ++i) lines[i] = marker(i);
  const Bytes image = patternImage(c.imageSize);

  const Bytes file = writeRecorderFile(c.format, image, lines);
  const Bytes expected = expectedFile(c, image);
  ASSERT_EQ(file.size(), expected.size());
  // Bytes are compared one by one so a failure reports the first differing offset in hex, not two
  // whole files.
  for (std::size_t i = 0; i < file.size(); ++i) {
    ASSERT_EQ(file[i], expected[i]) << "first difference at file offset 0x" << std::hex << i;
  }

  Bytes loaded(kImageBufferSize);
  // Compares the whole array of optionals: a line must be present exactly where expectedLines
  // gives it.
  EXPECT_EQ(readRecorderFile(file, c.format, loaded).lines, expectedLines(c));
}

// ONK-140 files hold 0x6000 image bytes after a 0xB4-byte header, so the file is 0x60B4. The other
// layouts hold 0x42000.
constexpr std::uint32_t kImage140 = 0x6000;
constexpr std::uint32_t kImage160 = 0x42000;

// ONK-160М and ONK-160Б files share one layout.
const std::vector<HeaderField> kQirFields = {
    {0x42001, 50, plOperator, true, 50},
    {0x42033, 50, plCertificateNo, true, 50},
    {0x42065, 50, plServiceOrg, true, 50},
    {0x42097, 50, plDiagnosticDate, true, 50},
};

// In every layout the fields run end to end, up to the file size. For Bin140Win: 0x64 + 30 = 0x82,
// 0x82 + 30 = 0xA0, 0xA0 + 20 = 0xB4, the image offset. For DmxFile the last field ends at 0x422C7
// + 20 = 0x422DB. In the 0x42000 layouts, byte 0x42000 between the image and the first field stays
// zero.
const LayoutCase kLayoutCases[] = {
    {RecorderFormat::Bin140Dos,
     0xB4,
     kImage140,
     0x60B4,
     {{0x00, 20, plCraneBrand, true, 20},
      {0x14, 20, plCraneSerial, true, 20},
      {0x28, 20, plLimiterBrand, true, 20},
      {0x3C, 20, plLimiterSerial, true, 20},
      {0x50, 20, plLimiterNo2, true, 20},
      {0x64, 20, plOperator, true, 20},
      {0x78, 20, plOperator, false, 20},
      {0x8C, 20, plOperator, false, 20},
      {0xA0, 20, plDiagnosticDate, true, 20}}},
    {RecorderFormat::Bin140Win,
     0xB4,
     kImage140,
     0x60B4,
     {{0x00, 20, plCraneBrand, true, 20},
      {0x14, 20, plCraneSerial, true, 20},
      {0x28, 20, plLimiterBrand, true, 20},
      {0x3C, 20, plLimiterSerial, true, 20},
      {0x50, 20, plLimiterNo2, true, 20},
      {0x64, 30, plOperator, true, 30},
      {0x82, 30, plCraneOwner, true, 30},
      {0xA0, 20, plDiagnosticDate, true, 20}}},
    {RecorderFormat::Sai140M,
     0,
     kImage160,
     0x4212D,
     {{0x42001, 50, plServiceOrg, true, 50},
      {0x42033, 50, plOperator, true, 50},
      {0x42065, 11, plCertificateNo, true, 11},
      {0x42070, 11, plCertificateDate, true, 11},
      {0x4207B, 17, plDiagnosticDate, true, 17},
      {0x4208C, 15, plCraneBrand, true, 15},
      {0x4209B, 10, plCraneSerial, true, 10},
      {0x420A5, 5, plCraneYear, true, 5},
      {0x420AA, 3, plCraneGroup, true, 3},
      {0x420AD, 50, plCraneMaker, true, 50},
      {0x420DF, 50, plCraneOwner, true, 50},
      {0x42111, 12, plLimiterBrand, true, 12},
      {0x4211D, 8, plLimiterSerial, true, 8},
      {0x42125, 8, plLimiterNo2, true, 0}}},
    {RecorderFormat::Sai160C,
     0,
     kImage160,
     0x420CA,
     {{0x42001, 50, plCraneOwner, true, 50},
      {0x42033, 50, plServiceOrg, true, 50},
      {0x42065, 50, plOperator, true, 50},
      {0x42097, 20, plCertificateNo, true, 20},
      {0x420AB, 13, plCertificateDate, true, 13},
      {0x420B8, 18, plDiagnosticDate, true, 17}}},
    {RecorderFormat::Qir160M, 0, kImage160, 0x420C9, kQirFields},
    {RecorderFormat::Qir160B, 0, kImage160, 0x420C9, kQirFields},
    {RecorderFormat::DmxFile,
     0,
     kImage160,
     0x422DB,
     {{0x42001, 20, plTypeName, true, 20},
      {0x42015, 20, plDeviceByte, true, 20},
      {0x42029, 20, plLimiterBrand, true, 20},
      {0x4203D, 20, plLimiterSerial, true, 20},
      {0x42051, 20, plReadDate, true, 20},
      {0x42065, 20, plCraneBrand, true, 20},
      {0x42079, 20, plCraneSerial, true, 20},
      {0x4208D, 20, plCraneRegNo, true, 20},
      {0x420A1, 5, plCraneYear, true, 5},
      {0x420A6, 5, plCraneGroup, true, 5},
      {0x420AB, 150, plCraneMaker, true, 150},
      {0x42141, 150, plCraneOwner, true, 150},
      {0x421D7, 150, plServiceOrg, true, 150},
      {0x4226D, 50, plOperator, true, 50},
      {0x4229F, 20, plCertificateNo, true, 20},
      {0x422B3, 20, plCertificateDate, true, 20},
      {0x422C7, 20, plDiagnosticDate, true, 20}}},
};

// Each instantiation is named after its layout's name.
INSTANTIATE_TEST_SUITE_P(EveryLayout, LayoutTable, testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(layoutOf(info.param.format)->name); });

}  // namespace
}  // namespace zel::formats
