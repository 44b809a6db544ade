// Sample recorder files: sizes, contents as the layouts read them back, damage options, the sample folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "formats/checksum.h"
#include "formats/image_identification.h"
#include "formats/recorder_file.h"
#include "formats/rings.h"
#include "tools/samplegen/sample_files.h"

namespace zel::tools {
namespace {

using formats::LimiterType;

struct SizeCase {
  SampleKind kind;
  std::size_t size;
};

// The sizes the file browser routes by: "24 КБ" and "264 КБ" for the reader device's files.
constexpr SizeCase kSizes[] = {
    {SampleKind::Bin140Dos, 24756}, {SampleKind::Bin140Win, 24756}, {SampleKind::Sai140M, 270637},
    {SampleKind::Sai160C, 270538},  {SampleKind::Qir160M, 270537},  {SampleKind::Qir160B, 270537},
    {SampleKind::Dmx140M, 271067},  {SampleKind::Dmx160C, 271067},  {SampleKind::Dmx160M, 271067},
    {SampleKind::Dmx160B, 271067},  {SampleKind::Zel140, 24756},    {SampleKind::Zel140M, 270336},
    {SampleKind::Zel160C, 270336},  {SampleKind::Zel160M, 270336},  {SampleKind::Zel160B, 270336},
};
static_assert(std::size(kSizes) == 15);

// Each kind is built twice from seed 5, and the two byte vectors must match, so the generator may
// depend on nothing but the kind and the seed.
TEST(SampleFiles, EveryKindHasItsSizeAndIsMadeFromItsSeed) {
  for (const SizeCase& c : kSizes) {
    const SampleFile file = makeSampleFile(c.kind, 5);
    EXPECT_EQ(file.bytes.size(), c.size) << static_cast<int>(c.kind);
    EXPECT_EQ(makeSampleFile(c.kind, 5).bytes, file.bytes) << static_cast<int>(c.kind);
    if (sampleKindInfo(c.kind).extension == ".zel") {
      // Integer division by 1024 gives the size the browser shows: 24756 / 1024 is 24 and 270336 /
      // 1024 is 264, so each ".zel" kind lands in one of the two reader-device sizes.
      EXPECT_TRUE(file.bytes.size() / 1024 == 24 || file.bytes.size() / 1024 == 264);
    }
  }
}

TEST(SampleFiles, LayoutsReadBackTheImageAndTheIdentification) {
  for (const SampleKindInfo& info : sampleKinds()) {
    SCOPED_TRACE(static_cast<int>(info.kind));
    const SampleFile file = makeSampleFile(info.kind, 9);
    std::vector<std::uint8_t> image(file.image.bytes.size());
    // A kind without a layout is the bare image, so its file bytes must equal the image bytes and
    // there is nothing to parse.
    if (!info.layout) {
      EXPECT_EQ(file.bytes, file.image.bytes);
      continue;
    }
    // readRecorderFile fills `image` from the file through the kind's layout and returns the
    // passport lines the file holds; `lines` is what the image itself should give for the sample's
    // identity.
    const formats::RecorderFileItems items = formats::readRecorderFile(file.bytes, *info.layout, image);
    const formats::PassportLines lines = passportLines(info.type, file.image.identity, file.image.bytes);
    // For layouts that store an image sum, the four sum bytes are copied from the generated image
    // into the read-back one, so those bytes take no part in the comparison below.
    if (formats::layoutOf(*info.layout)->storesImageSum()) {
      std::copy_n(file.image.bytes.begin() + formats::kImageSumOffset, 4, image.begin() + formats::kImageSumOffset);
    }
    EXPECT_EQ(image, file.image.bytes);
    for (std::size_t line = 0; line < lines.size(); ++line) {
      // Only lines the file holds are compared, and the operator line never is; the expected text
      // is cut to the stored length, so a file holding a shortened line still matches its prefix.
      if (items.lines[line] && line != formats::plOperator) {
        EXPECT_EQ(*items.lines[line], lines[line].substr(0, items.lines[line]->size())) << "line " << line;
      }
    }
  }
}

TEST(SampleFiles, DormexHeaderAgreesWithTheImage) {
  const SampleFile file = makeSampleFile(SampleKind::Dmx160M, 4);
  std::vector<std::uint8_t> image(0x42000);
  const auto items = formats::readRecorderFile(file.bytes, formats::RecorderFormat::DmxFile, image);
  EXPECT_EQ(items.lines[formats::plTypeName], "ОНК-160М");
  EXPECT_EQ(items.lines[formats::plCraneSerial],
            formats::imageIdentification(LimiterType::Onk160M, file.image.bytes).craneSerial);
  const Stamp& read = file.image.identity.readDate;
  char date[16];
  // The read date as day.month.year with zero padding: day 3, month 7, year 2021 gives
  // "03.07.2021".
  std::snprintf(date, sizeof date, "%02d.%02d.%04d", read.day, read.month, read.year);
  EXPECT_EQ(items.lines[formats::plReadDate], date);
  EXPECT_EQ(makeSampleFile(SampleKind::Dmx140M, 4).bytes.at(0x42001 + 7), 0);  // "ОНК-140": 7 bytes
}

// The range's second bound is its last byte, so a record of `covered` bytes at offset o is checked
// as o to o + covered - 1, as in recordGood below.
bool blockGood(const SampleImage& image, formats::ByteRange range) {
  return formats::blockChecksumGood(std::span(image.bytes).subspan(range.first, range.size()));
}

TEST(SampleDamage, SpoilsExactlyTheChosenBlocksAndRecords) {
  FileDamage damage;
  // Each pair is {row, bank}, matched against b.row and b.bank below: row 2 bank 1 and row 5 bank
  // 0 must fail their checksums and every other block must pass.
  damage.blocks = {{2, 1}, {5, 0}};
  damage.operativeRecords = {0, 77};
  damage.overloadRecords = {99};
  const SampleFile file = makeSampleFile(SampleKind::Qir160M, 2, damage);
  const formats::MemoryMap& map = formats::memoryMap(LimiterType::Onk160M);
  for (const formats::BlockRef b : map.blockOrder) {
    const bool spoilt = (b.row == 2 && b.bank == 1) || (b.row == 5 && b.bank == 0);
    EXPECT_EQ(blockGood(file.image, *map.block(b)), !spoilt) << b.row << "/" << b.bank;
  }
  const auto recordGood = [&](const formats::RecordArea& area, std::int32_t n) {
    return blockGood(file.image, {area.offsetOf(n), area.offsetOf(n) + area.covered - 1});
  };
  // Records 0 and 77 of the operative ring and record 99 of the overload ring must be the only
  // records that fail.
  for (std::int32_t n = 0; n < map.operative.records.count; ++n) {
    EXPECT_EQ(recordGood(map.operative.records, n), n != 0 && n != 77) << n;
  }
  for (std::int32_t n = 0; n < map.overload->count; ++n) EXPECT_EQ(recordGood(*map.overload, n), n != 99) << n;
  // The file holds the spoilt image.
  EXPECT_TRUE(std::equal(file.image.bytes.begin(), file.image.bytes.begin() + 0x40800, file.bytes.begin()));
}

TEST(SampleDamage, FillsAndCutsTheFile) {
  const SampleFile whole = makeSampleFile(SampleKind::Sai160C, 2);
  FileDamage damage;
  // Fill ranges include both ends: 100 to 163 is 64 bytes, and {232320, 232320} is one byte. That
  // byte lies below the cut at 250000, so it must still read 0xFF after the file is cut.
  damage.filledWithFF = {{100, 163}, {232320, 232320}};
  damage.truncateTo = 250000;
  const SampleFile spoilt = makeSampleFile(SampleKind::Sai160C, 2, damage);
  ASSERT_EQ(spoilt.bytes.size(), 250000u);
  for (std::size_t i = 0; i < spoilt.bytes.size(); ++i) {
    const bool filled = (i >= 100 && i <= 163) || i == 232320;
    ASSERT_EQ(spoilt.bytes[i], filled ? 0xFF : whole.bytes[i]) << i;
  }
}

TEST(SampleDamage, RefusesDamageThatDoesNotFitAndSaysWhere) {
  // Returns the invalid_argument message, or "accepted" when no exception is thrown, so an
  // accepted damage shows up as a readable mismatch in the expectation.
  const auto refusal = [](SampleKind kind, const FileDamage& damage) -> std::string {
    try {
      makeSampleFile(kind, 1, damage);
    } catch (const std::invalid_argument& error) {
      return error.what();
    }
    return "accepted";
  };
  FileDamage noBank1;
  noBank1.blocks = {{3, 1}};
  EXPECT_EQ(refusal(SampleKind::Bin140Win, noBank1), "ОНК-140: row 3, bank 1 is no checksummed block");
  FileDamage noOverloads;
  noOverloads.overloadRecords = {0};
  EXPECT_EQ(refusal(SampleKind::Sai140M, noOverloads), "ОНК-140М keeps no overload records");
  FileDamage pastRecords;
  pastRecords.operativeRecords = {1111};
  EXPECT_NE(refusal(SampleKind::Bin140Dos, pastRecords).find("record 1111"), std::string::npos);
  FileDamage longer;
  longer.truncateTo = 24757;
  // A file can only be cut shorter: 24757 is one byte past the 24756-byte file.
  EXPECT_EQ(refusal(SampleKind::Bin140Dos, longer), "cannot cut the 24756-byte file to 24757 bytes");
  FileDamage outside;
  outside.filledWithFF = {{24700, 24756}};
  // The range includes its end, and 24756 is one past the last index 24755, so the range is
  // refused although it starts inside the file.
  EXPECT_EQ(refusal(SampleKind::Bin140Dos, outside), "bytes 24700 to 24756 do not lie in the 24756-byte file");
}

TEST(SampleFolder, HoldsEveryKindUnderItsExtension) {
  const auto folder = std::filesystem::path(::testing::TempDir()) / "zel-samples-test";
  std::filesystem::remove_all(folder);
  const auto written = writeSampleFolder(folder, 1);
  std::set<std::string> extensions;
  std::size_t zelFiles = 0;
  for (const auto& path : written) {
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
    extensions.insert(path.extension().string());
    if (path.extension() == ".zel") {
      ++zelFiles;
      // Every ".zel" sample in the folder carries "qir3" in its name.
      EXPECT_NE(path.filename().string().find("qir3"), std::string::npos);
      const auto kb = std::filesystem::file_size(path) / 1024;
      EXPECT_TRUE(kb == 24 || kb == 264) << path;
    }
  }
  EXPECT_EQ(extensions, (std::set<std::string>{".bin", ".dmx", ".qir", ".sai", ".zel"}));
  // A DORMEX file of every type that is saved as DORMEX, each with its type text ("ОНК-140" for ONK-140М),
  // and rings with a few bad records, so that each type can be reported at once.
  std::multiset<std::string> dormexTypes;
  for (const auto& path : written) {
    if (path.extension() != ".dmx") continue;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::uint8_t> image(0x42000);
    const auto items = formats::readRecorderFile(bytes, formats::RecorderFormat::DmxFile, image);
    ASSERT_TRUE(items.lines[formats::plTypeName].has_value()) << path;
    dormexTypes.insert(*items.lines[formats::plTypeName]);
    // The file's stem is a limiter type text, and it gives the type whose operative ring is
    // counted; the dereference assumes every ".dmx" stem parses.
    const auto type = *formats::limiterTypeFromText(path.stem().string());
    const formats::Ring& operative = formats::ringsOf(type).front();
    int bad = 0;
    for (std::int32_t slot = 0; slot < operative.records.count; ++slot)
      bad += !formats::recordGood(operative, image, slot);
    // Samples whose operative records have a day byte carry four bad records and the rest carry
    // three.
    EXPECT_EQ(bad, operative.dayByte ? 4 : 3) << path;
  }
  // A multiset, so each type text must appear exactly once: four DORMEX files, with the ONK-140М
  // file giving "ОНК-140".
  EXPECT_EQ(dormexTypes, (std::multiset<std::string>{"ОНК-140", "ОНК-160С", "ОНК-160М", "ОНК-160Б"}));
  EXPECT_EQ(zelFiles, 5u);
  // Written may hold more files than there are kinds, but never fewer.
  EXPECT_GE(written.size(), sampleKinds().size());
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zel::tools
