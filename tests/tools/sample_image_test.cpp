// Sample memory images: made from a seed, recognisable, with the ring marks and identification that the
// reports and the loader read.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "formats/checksum.h"
#include "formats/image_identification.h"
#include "formats/probe_tables.h"
#include "tests/tools/limiter_types.h"
#include "tools/samplegen/sample_clock.h"
#include "tools/samplegen/sample_image.h"

namespace zel::tools {
namespace {

using formats::LimiterType;
using formats::MemoryMap;
using formats::RecordArea;

using test::kAllTypes;
using test::label;

// at() throws for an offset past the image, so a wrong offset fails the test instead of reading
// outside the bytes.
std::uint8_t at(const SampleImage& image, std::int64_t offset) {
  return image.bytes.at(static_cast<std::size_t>(offset));
}

// Little-endian: bytes 0x34 then 0x12 give 0x1234. u32 builds on this from two halves at offset
// and offset + 2.
std::uint32_t u16(const SampleImage& image, std::int64_t offset) {
  return at(image, offset) | at(image, offset + 1) << 8;
}

std::uint32_t u32(const SampleImage& image, std::int64_t offset) {
  return u16(image, offset) | u16(image, offset + 2) << 16;
}

bool recordGood(const SampleImage& image, const RecordArea& area, std::int32_t record) {
  return formats::blockChecksumGood(
      std::span(image.bytes)
          .subspan(static_cast<std::size_t>(area.offsetOf(record)), static_cast<std::size_t>(area.covered)));
}

// Both nibbles must be decimal digits and their value at most `highest`: with 31, 0x31 passes
// while 0x32 and 0x1A fail.
bool validBcd(std::uint8_t byte, int highest) {
  return (byte & 0x0F) <= 9 && (byte >> 4) <= 9 && (byte >> 4) * 10 + (byte & 0x0F) <= highest;
}

// Members are initialised in declaration order, so `map` must stay above `records`, which refers
// into it. Each test rebuilds the image for its type from seed 11.
class SampleImages : public ::testing::TestWithParam<LimiterType> {
 protected:
  const MemoryMap& map = formats::memoryMap(GetParam());
  const SampleImage image = makeSampleImage(GetParam(), 11);
  const RecordArea& records = map.operative.records;
};

TEST_P(SampleImages, SameSeedSameImageOtherSeedOtherImage) {
  EXPECT_EQ(image.bytes.size(), static_cast<std::size_t>(map.imageSize));
  EXPECT_EQ(makeSampleImage(GetParam(), 11).bytes, image.bytes);
  // A neighbouring seed must change the bytes, so the seed is really used.
  EXPECT_NE(makeSampleImage(GetParam(), 12).bytes, image.bytes);
}

TEST_P(SampleImages, EveryBlockAndRecordIsGood) {
  for (const formats::BlockRef b : map.blockOrder) {
    const formats::ByteRange range = *map.block(b);
    EXPECT_TRUE(formats::blockChecksumGood(std::span(image.bytes).subspan(range.first, range.size())))
        << "row " << b.row << " bank " << b.bank;
  }
  // ASSERT stops at the first bad record, so a broken generator reports one record and not every
  // slot of the ring.
  for (std::int32_t n = 0; n < records.count; ++n) ASSERT_TRUE(recordGood(image, records, n)) << n;
  if (map.overload) {
    for (std::int32_t n = 0; n < map.overload->count; ++n) ASSERT_TRUE(recordGood(image, *map.overload, n)) << n;
  }
}

// Both banks hold the same copy of each block.
TEST_P(SampleImages, Bank1IsACopyOfBank0) {
  for (const auto& row : map.rows) {
    // Rows without a second bank are skipped; bank 1 is compared over bank 0's length, which
    // assumes bank 1 is at least as long.
    if (!row.bank[1]) continue;
    const auto bank0 = std::span(image.bytes).subspan(row.bank[0]->first, row.bank[0]->size());
    const auto bank1 = std::span(image.bytes).subspan(row.bank[1]->first, row.bank[1]->size());
    EXPECT_TRUE(std::equal(bank0.begin(), bank0.end(), bank1.begin())) << row.name;
  }
}

TEST_P(SampleImages, LoadsAreMostlyUpToAHundredAndTwentyWithSomeOverloads) {
  int overloads = 0;
  int beyond120 = 0;
  int maximum = 0;
  for (std::int32_t n = 0; n < records.count; ++n) {
    const int load = at(image, records.offsetOf(n) + map.operative.loadByte);
    // A load above 100 counts as an overload, and above 120 as rare.
    overloads += load > 100;
    beyond120 += load > 120;
    maximum = std::max(maximum, load);
  }
  EXPECT_GT(overloads, 0);
  // Multiplying instead of dividing keeps the comparison in integers: with 1000 records, at most
  // 19 may exceed 120.
  EXPECT_LT(beyond120 * 50, records.count);  // under 2 %
  EXPECT_LE(maximum, 125);
}

TEST_P(SampleImages, ErrorCodesAndModesShowBothStates) {
  const auto& op = map.operative;
  // Types whose operative records have no error-code field have nothing to check here.
  if (!op.errorCode) GTEST_SKIP() << "no error codes in the records";
  std::map<bool, int> faults, working;
  for (std::int32_t n = 0; n < records.count; ++n) {
    faults[at(image, records.offsetOf(n) + op.errorCode->offset) != 0]++;
    if (op.mode) working[(at(image, records.offsetOf(n) + op.mode->offset) & op.mode->mask) != 0]++;
  }
  EXPECT_GT(faults[true], 0);
  // Faulty records must occur, yet records without a fault must outnumber them more than ten to
  // one; a record whose mode bits under the mask are set counts as working, and working records
  // must be the majority.
  EXPECT_GT(faults[false], faults[true] * 10);
  if (op.mode) {
    EXPECT_GT(working[false], 0);
    EXPECT_GT(working[true], working[false]);
  }
}

TEST_P(SampleImages, IdentificationInsideTheImageIsTheSamplesOwn) {
  const formats::ImageIdentification id = formats::imageIdentification(GetParam(), image.bytes);
  const SampleIdentity& own = image.identity;
  switch (GetParam()) {
    case LimiterType::Onk140: {
      // The window and the report show the installation date as day, month and year.
      const auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
      EXPECT_EQ(formats::installDateText140(image.bytes),
                two(own.installDate.day) + "." + two(own.installDate.month) + "." + two(own.installDate.year % 100));
      break;
    }
    case LimiterType::Onk140M:
      EXPECT_EQ(at(image, 0x40782), bcd(own.readDate.day));
      EXPECT_EQ(at(image, 0x407B2), own.versionByte);
      break;
    case LimiterType::Onk160C:
      EXPECT_EQ(id.limiterBrand, own.limiterBrand);
      EXPECT_EQ(id.craneSerial, std::to_string(own.craneSerial));
      EXPECT_EQ(id.craneBrand, own.craneBrand);
      EXPECT_EQ(id.craneMaker, own.craneMaker);
      break;
    case LimiterType::Onk160M: {
      const std::string serial = std::to_string(own.craneSerial);
      // The serial is padded with zeros to eight characters: 1234 gives "00001234".
      EXPECT_EQ(id.craneSerial, std::string(8 - serial.size(), '0') + serial);
      EXPECT_EQ(id.limiterSerial, own.limiterSerial);
      EXPECT_EQ(id.craneYear, std::to_string(own.craneYear));
      break;
    }
    case LimiterType::Onk160B: {
      EXPECT_EQ(id.craneBrand, own.craneBrand);  // through the recorder's own codes for Б and П
      const auto brand = std::span(image.bytes).subspan(7, 13);
      EXPECT_TRUE(std::any_of(brand.begin(), brand.end(), [](std::uint8_t b) { return b == 0xA0 || b == 0xA8; }));
      EXPECT_TRUE(std::none_of(brand.begin(), brand.end(), [](std::uint8_t b) { return b == 0xC1 || b == 0xCF; }));
      EXPECT_EQ(id.limiterSerial, own.limiterSerial);
      // The group is read back as "A" followed by its number: group 5 gives "A5".
      EXPECT_EQ(id.craneGroup, "A" + std::to_string(own.craneGroup));
      break;
    }
  }
}

// The long-term counts of an ONK-140 sample are those of a crane that has worked: less time under load than
// running, a few overloads among many lifts, some tonnes a lift; and it holds limits that the operator entered.
TEST(SampleImage140, LongTermCountsReadLikeAWorkingCrane) {
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    const SampleImage image = makeSampleImage(LimiterType::Onk140, seed);
    // Three bytes little-endian. The counters are read at fixed offsets: running time at 4, time
    // under load at 7, and five lift counters every three bytes from 11.
    const auto u24 = [&](std::int64_t offset) { return u16(image, offset) | at(image, offset + 2) << 16; };
    const std::uint32_t running = u24(4), loaded = u24(7);
    EXPECT_GT(running, 60u * 1000) << seed;
    EXPECT_LT(loaded, running) << seed;
    std::uint32_t lifts = 0;
    for (int i = 0; i < 5; ++i) lifts += u24(11 + 3 * i);
    EXPECT_GT(lifts, loaded / 60) << seed;   // some lifts an hour under load
    EXPECT_LT(u24(23) * 20, lifts) << seed;  // overloads below 5 %
    const std::uint32_t tonnes = u24(28);
    // Each lift must average more than one tonne and less than five.
    EXPECT_GT(tonnes, lifts) << seed;
    EXPECT_LT(tonnes, lifts * 5) << seed;
    // Some limits are entered, each within what a crane can be set to.
    const std::uint8_t entered = at(image, 42);
    // The low four bits of byte 42 mark which limits are entered, and at least one must be set.
    EXPECT_NE(entered & 0x0F, 0) << seed;
    // The limits are read as signed 16-bit values, so the first one may be negative.
    const auto s16 = [&](std::int64_t offset) { return static_cast<std::int16_t>(u16(image, offset)); };
    EXPECT_LT(s16(32), 0) << seed;
    EXPECT_GT(s16(34), 0) << seed;
    EXPECT_GT(s16(36), 500) << seed;
    EXPECT_LT(s16(38), 900) << seed;
    EXPECT_GT(s16(40), 100) << seed;
  }
}

// Each case is named by its type label, so a failure reads, say, ".../Onk160M" and not a parameter
// index.
INSTANTIATE_TEST_SUITE_P(EveryType, SampleImages, ::testing::ValuesIn(kAllTypes),
                         [](const auto& info) { return label(info.param); });

// A 264 KB reader-device file is recognised by counting bad long-term blocks, type by type in this order;
// the first type with fewer bad blocks than its limit decides. Each sample must be taken for its own type.
TEST(SampleImageRecognition, EveryLargeImagePassesItsOwnProbeFirst) {
  // Counts the blocks of one probe stage whose checksum fails in the image.
  const auto badBlocks = [](const SampleImage& image, const formats::ProbeStage& stage) {
    int bad = 0;
    for (const formats::ProbeBlock& block : stage.blocks) {
      bad += !formats::blockChecksumGood(std::span(image.bytes).subspan(block.offset, block.length));
    }
    return bad;
  };
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    for (const formats::ProbeStage& own : formats::probeStages()) {
      const SampleImage image = makeSampleImage(own.type, seed);
      // Probes run in the order the loader tries them. Every probe of another type met before the
      // sample's own one must find at least its limit of bad blocks, or it would claim the image;
      // the own probe must find none, and the loop stops there, since later probes are never
      // reached.
      for (const formats::ProbeStage& probe : formats::probeStages()) {
        const int bad = badBlocks(image, probe);
        if (probe.type == own.type) {
          EXPECT_EQ(bad, 0) << label(own.type);
          break;
        }
        EXPECT_GE(bad, probe.badLimit) << label(own.type) << " taken for " << label(probe.type) << ", seed " << seed;
      }
    }
  }
}

// Every record of the three ONK-160С areas has a valid day: the reports drop records without one.
TEST(SampleRings, Onk160CRecordsHaveValidDays) {
  const SampleImage image = makeSampleImage(LimiterType::Onk160C, 3);
  // Record n's day sits at base + n * size + dayByte. Day 0 is rejected, though 0x00 is valid BCD.
  const auto daysValid = [&](std::int64_t base, std::int32_t size, std::int32_t count, std::int32_t dayByte) {
    for (std::int32_t n = 0; n < count; ++n) {
      const std::uint8_t day = at(image, base + n * size + dayByte);
      if (!validBcd(day, 31) || day == 0) return false;
    }
    return true;
  };
  EXPECT_TRUE(daysValid(0, 32, 7260, 0));
  EXPECT_TRUE(daysValid(234340, 10, 2600, 5));
  EXPECT_TRUE(daysValid(260344, 10, 150, 3));
  const RecordArea kds{260344, 10, 150, 10};
  // The same area as the third call above, with each record's checksum checked too.
  for (std::int32_t n = 0; n < kds.count; ++n) EXPECT_TRUE(recordGood(image, kds, n)) << "КДС slot " << n;
}

// The pointers where the reports look for them, naming the oldest records.
TEST(SampleRings, PointersNameTheOldestRecords) {
  const SampleImage c = makeSampleImage(LimiterType::Onk160C, 3);
  // Each pointer is kept in three consecutive 16-bit copies, and all three must name the same
  // slot. A stored value minus 2020, divided by 10, must give the overload start: slot 4 is stored
  // as 2060.
  for (int copy = 0; copy < 3; ++copy) {
    EXPECT_EQ((u16(c, 234077 + 2 * copy) - 2020) / 10, std::uint32_t(c.ring(formats::RingId::Overload).start));
    EXPECT_EQ((u16(c, 234083 + 2 * copy) - 28024) / 10, std::uint32_t(c.ring(formats::RingId::Kds).start));
  }
  const SampleImage b = makeSampleImage(LimiterType::Onk160B, 3);
  const std::uint32_t p = u32(b, 382);
  // The 32-bit pointer at 382 is followed by its bitwise complement at 386.
  EXPECT_EQ(u32(b, 386), ~p);
  // Start 10 is stored as 32768 + 10 * 32 = 33088. The signed cast makes a value below 32768 give
  // a negative slot instead of wrapping to a huge one.
  EXPECT_EQ((std::int32_t(p) - 32768) / 32, b.ring(formats::RingId::Operative).start);
  const SampleImage m = makeSampleImage(LimiterType::Onk160M, 3);
  // The second word is the complement of the first, so their XOR sets all sixteen bits.
  EXPECT_EQ(u16(m, 352) ^ u16(m, 354), 0xFFFFu);
  // Slot n of the overload ring is stored as 388 + 18 * n: slot 2 as 424.
  EXPECT_EQ((std::int32_t(u16(m, 352)) - 388) / 18, m.ring(formats::RingId::Overload).start);
  EXPECT_EQ(u32(m, 356), ~u32(m, 360));
  EXPECT_EQ((std::int32_t(u32(m, 356)) - 32768) / 32, m.ring(formats::RingId::Operative).start);
}

}  // namespace
}  // namespace zel::tools
