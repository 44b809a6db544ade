/*
 * Describes, for each recorder file format, where the memory image and the identification text
 * fields lie in the file, which code page the texts use and how long the file is. Each format has
 * a field table of offset, width, identification line and use. kLayouts joins that table with the
 * image placement and the file size, one entry per format in format order. Compile-time checks
 * keep the tables ordered and the sizes consistent, and the two lookups at the end serve file
 * reading, file writing and the choice of formats per limiter type.
 */
#include <array>

#include "formats/recorder_format.h"

namespace zel::formats {

namespace {

using enum FieldUse;

// clang-format off
constexpr TextField kBin140WinFields[] = {
    {0x00, 20, plCraneBrand},
    {0x14, 20, plCraneSerial},
    {0x28, 20, plLimiterBrand},
    {0x3C, 20, plLimiterSerial},
    {0x50, 20, plLimiterNo2},
    {0x64, 30, plOperator},
    {0x82, 30, plCraneOwner},
    {0xA0, 20, plDiagnosticDate},
};

// The operator's name has three parts; a writer stores the name in the first and zeros in the others.
constexpr TextField kBin140DosFields[] = {
    {0x00, 20, plCraneBrand},
    {0x14, 20, plCraneSerial},
    {0x28, 20, plLimiterBrand},
    {0x3C, 20, plLimiterSerial},
    {0x50, 20, plLimiterNo2},
    {0x64, 20, plOperator},
    {0x78, 20, plOperator, NextPart},
    {0x8C, 20, plOperator, NextPart},
    {0xA0, 20, plDiagnosticDate},
};

// The second limiter number is WriteOnly: the reader skips it and the writer still stores it. The
// fields run from 0x42001 to 0x4212D, which is the file size.
constexpr TextField kSai140MFields[] = {
    {0x42001, 50, plServiceOrg},
    {0x42033, 50, plOperator},
    {0x42065, 11, plCertificateNo},
    {0x42070, 11, plCertificateDate},
    {0x4207B, 17, plDiagnosticDate},
    {0x4208C, 15, plCraneBrand},
    {0x4209B, 10, plCraneSerial},
    {0x420A5, 5, plCraneYear},
    {0x420AA, 3, plCraneGroup},
    {0x420AD, 50, plCraneMaker},
    {0x420DF, 50, plCraneOwner},
    {0x42111, 12, plLimiterBrand},
    {0x4211D, 8, plLimiterSerial},
    {0x42125, 8, plLimiterNo2, WriteOnly},
};

// The diagnosis date field is 18 bytes wide, but only its first 17 are read.
constexpr TextField kSai160CFields[] = {
    {0x42001, 50, plCraneOwner},
    {0x42033, 50, plServiceOrg},
    {0x42065, 50, plOperator},
    {0x42097, 20, plCertificateNo},
    {0x420AB, 13, plCertificateDate},
    {0x420B8, 18, plDiagnosticDate, ReadWrite, 17},
};

// Shared by the Qir160M and Qir160B layouts; the last field ends at 0x42097 + 50 = 0x420C9, their
// common file size.
constexpr TextField kQir160Fields[] = {
    {0x42001, 50, plOperator},
    {0x42033, 50, plCertificateNo},
    {0x42065, 50, plServiceOrg},
    {0x42097, 50, plDiagnosticDate},
};

// Lines 0 to 16 in line order; line 17 is not stored.
constexpr TextField kDmxFields[] = {
    {0x42001, 20, plTypeName},
    {0x42015, 20, plDeviceByte},
    {0x42029, 20, plLimiterBrand},
    {0x4203D, 20, plLimiterSerial},
    {0x42051, 20, plReadDate},
    {0x42065, 20, plCraneBrand},
    {0x42079, 20, plCraneSerial},
    {0x4208D, 20, plCraneRegNo},
    {0x420A1, 5, plCraneYear},
    {0x420A6, 5, plCraneGroup},
    {0x420AB, 150, plCraneMaker},
    {0x42141, 150, plCraneOwner},
    {0x421D7, 150, plServiceOrg},
    {0x4226D, 50, plOperator},
    {0x4229F, 20, plCertificateNo},
    {0x422B3, 20, plCertificateDate},
    {0x422C7, 20, plDiagnosticDate},
};
// clang-format on

constexpr std::array<Layout, 7> kLayouts{{
    {RecorderFormat::Bin140Dos, "Bin140Dos", LimiterType::Onk140, kBinImageOffset, kImage140Size, kBinFileSize,
     TextCodePage::Cp866, kBin140DosFields},
    {RecorderFormat::Bin140Win, "Bin140Win", LimiterType::Onk140, kBinImageOffset, kImage140Size, kBinFileSize,
     TextCodePage::Cp1251, kBin140WinFields},
    {RecorderFormat::Sai140M, "Sai140M", LimiterType::Onk140M, 0, kImageSize, 0x4212D, TextCodePage::Cp1251,
     kSai140MFields},
    {RecorderFormat::Sai160C, "Sai160C", LimiterType::Onk160C, 0, kImageSize, 0x420CA, TextCodePage::Cp1251,
     kSai160CFields},
    {RecorderFormat::Qir160M, "Qir160M", LimiterType::Onk160M, 0, kImageSize, 0x420C9, TextCodePage::Cp1251,
     kQir160Fields},
    {RecorderFormat::Qir160B, "Qir160B", LimiterType::Onk160B, 0, kImageSize, 0x420C9, TextCodePage::Cp1251,
     kQir160Fields},
    {RecorderFormat::DmxFile, "DmxFile", std::nullopt, 0, kImageSize, 0x422DB, TextCodePage::Cp1251, kDmxFields},
}};

// Every layout's table lies in order, each field inside the file and clear of the image (the byte at
// 0x42000 stays free in the 0x42000-byte layouts), and the file ends where the last field ends.
constexpr bool fieldsFit(const Layout& layout) {
  const std::uint32_t imageEnd = layout.imageOffset + layout.imageSize;
  // A layout whose image starts the file must put its first field at imageEnd + 1 or later, one
  // byte past the image. The Bin layouts start from 0 instead, and their fields must end before
  // the image.
  std::uint32_t end = layout.imageOffset == 0 ? imageEnd + 1 : 0;
  for (const TextField& field : layout.fields) {
    // Each field must start at or after the end of the previous one, so the table stays ascending
    // and has no overlaps.
    if (field.offset < end || field.bytesRead() > field.width) return false;
    if (layout.imageOffset != 0 && field.offset + field.width > layout.imageOffset) return false;
    end = field.offset + field.width;
  }
  // A file with its header after the image ends with its last field, e.g. Sai160C gives 0x420B8 +
  // 18 = 0x420CA. A file with its header before the image ends with the image.
  return (layout.imageOffset == 0 ? end : imageEnd) == layout.fileSize;
}

constexpr bool allLayoutsFit() {
  for (std::size_t i = 0; i < kLayouts.size(); ++i) {
    // Entry i must hold format i + 1, which is what the index arithmetic in layoutOf relies on.
    if (kLayouts[i].format != static_cast<RecorderFormat>(i + 1) || !fieldsFit(kLayouts[i])) return false;
  }
  return true;
}
static_assert(allLayoutsFit());
// DmxFile is numbered 7 and there are seven entries, so every format value from 1 to 7 has a
// layout.
static_assert(static_cast<std::size_t>(RecorderFormat::DmxFile) == kLayouts.size());

// The formats of each limiter type, in the order callers get them. ONK-140 files are Bin only; the
// other types pair DmxFile with their own format.
constexpr RecorderFormat kOnk140Formats[] = {RecorderFormat::Bin140Win, RecorderFormat::Bin140Dos};
constexpr RecorderFormat kOnk140MFormats[] = {RecorderFormat::DmxFile, RecorderFormat::Sai140M};
constexpr RecorderFormat kOnk160CFormats[] = {RecorderFormat::DmxFile, RecorderFormat::Sai160C};
constexpr RecorderFormat kOnk160MFormats[] = {RecorderFormat::DmxFile, RecorderFormat::Qir160M};
constexpr RecorderFormat kOnk160BFormats[] = {RecorderFormat::DmxFile, RecorderFormat::Qir160B};

// Indexed by the LimiterType value, so the entries must follow the enum order from Onk140 to
// Onk160B.
constexpr std::array<std::span<const RecorderFormat>, kLimiterTypeCount> kFormatsForType{
    kOnk140Formats, kOnk140MFormats, kOnk160CFormats, kOnk160MFormats, kOnk160BFormats,
};

}  // namespace

const Layout* layoutOf(RecorderFormat format) {
  // A format value of 0 or below wraps to a huge unsigned index, so any value outside 1 to 7
  // yields null.
  const auto index = static_cast<std::size_t>(format) - 1;
  return index < kLayouts.size() ? &kLayouts[index] : nullptr;
}

std::span<const RecorderFormat> formatsForType(LimiterType type) {
  // at throws std::out_of_range for a value past the fifth type.
  return kFormatsForType.at(static_cast<std::size_t>(type));
}

}  // namespace zel::formats
