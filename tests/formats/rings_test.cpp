/*
 * Tests the ring tables of each limiter type and the code that finds where a ring starts in a
 * memory image and which of its records are good. The first tests check the rings against
 * memoryMap, check that pointer bytes stay clear of rings and checksummed blocks, and fix each
 * ring's pointer kind. votedSlot and pairedSlot are then fed raw pointer values. The RingStart
 * fixture writes pointers and checksummed records into a zeroed image to drive startSlot,
 * recordGood and visitGoodRecords.
 */
#include "formats/rings.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "formats/checksum.h"

namespace zel::formats {
namespace {

// Every table-wide test loops over these five types, and the ring count check below sums over
// them.
constexpr LimiterType kAllTypes[] = {LimiterType::Onk140, LimiterType::Onk140M, LimiterType::Onk160C,
                                     LimiterType::Onk160M, LimiterType::Onk160B};

// The image bytes a pointer occupies.
std::vector<ByteRange> pointerBytes(const RingPointer& pointer) {
  // Voted copies take two bytes each, at and at + 1. A pair holds a value and its complement, each
  // valueSize bytes long, so a 4-byte pair at 382 spans 382 to 389. Other pointer kinds add no
  // range.
  std::vector<ByteRange> bytes;
  if (const auto* copies = std::get_if<VotedCopies>(&pointer)) {
    for (std::int32_t at : copies->at) bytes.push_back({at, at + 1});
  } else if (const auto* pair = std::get_if<PointerPair>(&pointer)) {
    bytes.push_back({pair->at, pair->at + 2 * pair->valueSize - 1});
  }
  return bytes;
}

// Both ends are inclusive, so {3, 4} and {4, 9} overlap because they share byte 4.
bool overlap(ByteRange a, ByteRange b) { return a.first <= b.last && b.first <= a.last; }

TEST(RingTable, RecordAreasAreThoseOfTheMemoryMaps) {
  for (const LimiterType type : kAllTypes) {
    SCOPED_TRACE(limiterTypeText(type));
    const MemoryMap& map = memoryMap(type);
    const auto rings = ringsOf(type);
    ASSERT_FALSE(rings.empty());
    // The operative ring must come first in ringsOf.
    EXPECT_EQ(rings.front().id, RingId::Operative);
    const Ring* operative = findRing(type, RingId::Operative);
    ASSERT_NE(operative, nullptr);
    EXPECT_EQ(operative->records.base, map.operative.records.base);
    EXPECT_EQ(operative->records.size, map.operative.records.size);
    EXPECT_EQ(operative->records.count, map.operative.records.count);
    EXPECT_EQ(operative->records.covered, map.operative.records.covered);
    const Ring* overload = findRing(type, RingId::Overload);
    // An overload ring exists exactly when the map has an overload area.
    ASSERT_EQ(overload != nullptr, map.overload.has_value());
    if (overload) {
      EXPECT_EQ(overload->records.base, map.overload->base);
      EXPECT_EQ(overload->records.count, map.overload->count);
      EXPECT_EQ(overload->records.covered, map.overload->covered);
    }
    EXPECT_EQ(findRing(type, RingId::Kds) != nullptr, type == LimiterType::Onk160C);
  }
  const Ring& kds = *findRing(LimiterType::Onk160C, RingId::Kds);
  EXPECT_EQ(kds.records.base, 260344);
  // end() is one past the last record byte, as the span pushed into taken below also assumes.
  EXPECT_EQ(kds.records.end() - 1, 261843);
  // A type value outside the five listed must make ringsOf throw rather than return an empty
  // table.
  EXPECT_THROW(ringsOf(static_cast<LimiterType>(5)), std::invalid_argument);
}

// Pointers and rings lie in the image, and a pointer shares no byte with a ring or a checksummed block:
// writing one never spoils another.
TEST(RingTable, PointersLieInTheImageApartFromRingsAndBlocks) {
  for (const LimiterType type : kAllTypes) {
    SCOPED_TRACE(limiterTypeText(type));
    const MemoryMap& map = memoryMap(type);
    std::vector<ByteRange> taken;
    // taken gathers every checksummed bank range of the map and then every ring's record span. No
    // pointer byte may fall in any of them.
    for (const MapRow& row : map.rows) {
      for (const auto& range : row.bank) {
        if (range) taken.push_back(*range);
      }
    }
    for (const Ring& ring : ringsOf(type)) {
      EXPECT_GE(ring.records.base, 0);
      EXPECT_LE(ring.records.end(), map.imageSize);
      taken.push_back({ring.records.base, ring.records.end() - 1});
    }
    for (const Ring& ring : ringsOf(type)) {
      for (const ByteRange pointer : pointerBytes(ring.pointer)) {
        EXPECT_LT(pointer.last, map.imageSize);
        for (const ByteRange other : taken) {
          EXPECT_FALSE(overlap(pointer, other)) << pointer.first << " overlaps " << other.first << "-" << other.last;
        }
      }
      // A mark byte sits inside each record, after the checksummed bytes and before the record
      // ends.
      if (const auto* mark = std::get_if<MarkByte>(&ring.pointer)) {
        EXPECT_GE(mark->offset, ring.records.covered);  // the mark lies outside the checksum
        EXPECT_LT(mark->offset, ring.records.size);
      }
      // The day byte, unlike the mark, must be covered by the checksum.
      if (ring.dayByte) {
        EXPECT_LT(*ring.dayByte, ring.records.covered);
      }
    }
  }
}

TEST(RingTable, EachRingHasItsPointerKind) {
  struct Case {
    LimiterType type;
    RingId ring;
    std::size_t kind;  // index into RingPointer
    std::optional<std::int32_t> dayByte;
  };
  constexpr std::size_t kNone = 0, kVoted = 1, kPair = 2, kMark = 3, kStamps = 4;
  const Case cases[] = {
      {LimiterType::Onk140, RingId::Operative, kMark, {}}, {LimiterType::Onk140M, RingId::Operative, kStamps, {}},
      {LimiterType::Onk160C, RingId::Operative, kNone, 0}, {LimiterType::Onk160C, RingId::Overload, kVoted, 5},
      {LimiterType::Onk160C, RingId::Kds, kVoted, 3},      {LimiterType::Onk160M, RingId::Operative, kPair, {}},
      {LimiterType::Onk160M, RingId::Overload, kPair, {}}, {LimiterType::Onk160B, RingId::Operative, kPair, {}},
      {LimiterType::Onk160B, RingId::Overload, kNone, {}},
  };
  // The ring count over all types must equal the case count, so the table below names every ring
  // once.
  std::size_t rings = 0;
  for (const LimiterType type : kAllTypes) rings += ringsOf(type).size();
  EXPECT_EQ(rings, std::size(cases));
  for (const Case& c : cases) {
    const Ring* ring = findRing(c.type, c.ring);
    ASSERT_NE(ring, nullptr) << limiterTypeText(c.type);
    EXPECT_EQ(ring->pointer.index(), c.kind) << limiterTypeText(c.type);
    EXPECT_EQ(ring->dayByte, c.dayByte) << limiterTypeText(c.type);
  }
  // The 160Б operative pair at 382 has 4-byte values, which the RingStart fixture writes with
  // put32 at 382 and 386.
  EXPECT_EQ(std::get<PointerPair>(findRing(LimiterType::Onk160B, RingId::Operative)->pointer).at, 382);
  EXPECT_EQ(std::get<PointerPair>(findRing(LimiterType::Onk160M, RingId::Operative)->pointer).valueSize, 4);
  EXPECT_EQ(std::get<PointerPair>(findRing(LimiterType::Onk160M, RingId::Overload)->pointer).valueSize, 2);
  const auto& copies = std::get<VotedCopies>(findRing(LimiterType::Onk160C, RingId::Kds)->pointer);
  EXPECT_EQ(copies.at, (std::array<std::int32_t, 3>{234083, 234085, 234087}));
  EXPECT_EQ(copies.countedFrom, 232320);
}

// In these cases the value 2020 names slot 0 and each further 10 names the next slot. Thus 2077
// gives slot 5, 28010 gives 2599, the last slot, and 28020 lies one past the end. 2011 gives 0
// because -0.9 truncates to 0. Values outside the ring, and copies that meet no rule, give slot 0.
TEST(RingVote, LaterRulesWinAndNoAgreementStartsAtSlotZero) {
  const Ring& overload = *findRing(LimiterType::Onk160C, RingId::Overload);
  const auto& copies = std::get<VotedCopies>(overload.pointer);
  struct Case {
    const char* name;
    std::array<std::uint16_t, 3> copies;
    std::int32_t slot;
  };
  const Case cases[] = {
      {"all equal", {2070, 2070, 2070}, 5},
      {"copies 1 and 2 equal", {2070, 2070, 3000}, 5},
      {"copies 1 and 3 equal", {2070, 3000, 2070}, 5},
      {"copies 2 and 3 equal", {3000, 2070, 2070}, 5},
      {"copies 2 and 3 win over copy 1 = copy 3 + 1", {2071, 2070, 2070}, 5},
      {"only copy 1 = copy 3 + 1", {2090, 5000, 2089}, 7},
      {"no rule holds", {2070, 2080, 2090}, 0},
      {"first slot", {2020, 2020, 2020}, 0},
      {"last slot", {28010, 28010, 28010}, 2599},
      {"off a slot boundary", {2077, 2077, 2077}, 5},
      {"nine below the first slot truncates to slot 0", {2011, 2011, 2011}, 0},
      {"below the ring", {2000, 2000, 2000}, 0},
      {"one past the ring", {28020, 28020, 28020}, 0},
      {"far past the ring", {0xFFFF, 0xFFFF, 0xFFFF}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(votedSlot(copies, overload.records, c.copies), c.slot) << c.name;
  // Kds copies count from 232320, so 29514 names byte 261834, which is 1490 past the Kds base
  // 260344 and is expected to be slot 149.
  const Ring& kds = *findRing(LimiterType::Onk160C, RingId::Kds);
  EXPECT_EQ(votedSlot(std::get<VotedCopies>(kds.pointer), kds.records, {29514, 29514, 29514}), 149);
}

TEST(RingPointerPair, ValidPairInsideTheRingNamesItsRecord) {
  // The cases treat this ring as 7168 records of 32 bytes from 32768, so 32768 + 32 * 7168 =
  // 262144 is one past its end.
  const RecordArea ring{32768, 32, 7168, 31};
  struct Case {
    const char* name;
    std::int32_t p;
    std::int32_t q;
    std::int32_t slot;
  };
  // p is an image offset and q must be its bitwise complement. An offset inside a record counts as
  // that record, so 32768 + 3207 falls in record 100. Any failing pair gives 0.
  const Case cases[] = {
      {"first record", 32768, ~32768, 0},
      {"record 100, off a record boundary", 32768 + 3200 + 7, ~(32768 + 3200 + 7), 100},
      {"last record", 32768 + 32 * 7167, ~(32768 + 32 * 7167), 7167},
      {"not the complement", 32768 + 3200, 32768 + 3200, 0},
      {"just below the ring", 32767, ~32767, 0},
      {"past the ring", 262144, ~262144, 0},
      {"far below", -32768, ~-32768, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(pairedSlot(ring, c.p, c.q), c.slot) << c.name;
}

// A small image holding one pointer of each kind.
class RingStart : public ::testing::Test {
 protected:
  // put16 stores values low byte first, and put32 stores the low half first.
  void put16(std::int32_t at, std::uint32_t v) {
    image[std::size_t(at)] = std::uint8_t(v);
    image[std::size_t(at) + 1] = std::uint8_t(v >> 8);
  }
  void put32(std::int32_t at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  }
  // Makes record `slot` good (or bad) with `byte` at `offset`.
  void record(const Ring& ring, std::int32_t slot, bool good, std::int32_t offset = 0, std::uint8_t byte = 0x05) {
    const auto first = std::size_t(ring.records.offsetOf(slot));
    image[first + std::size_t(offset)] = byte;
    const auto last = first + std::size_t(ring.records.covered) - 1;
    image[last] = blockChecksumByte(std::span(image).subspan(first, last - first)) ^ (good ? 0 : 1);
  }

  std::vector<std::uint8_t> image = std::vector<std::uint8_t>(0x42000, 0);
};

TEST_F(RingStart, MarkByteStartsAfterTheFirstGoodMarkedRecord) {
  const Ring& ring = *findRing(LimiterType::Onk140, RingId::Operative);
  image.resize(0x6000);
  // Only 0xFF at offset 21, the mark byte, counts as a mark.
  EXPECT_EQ(startSlot(ring, image), 1) << "nothing marked";
  record(ring, 1110, true, 21, 0xFF);
  EXPECT_EQ(startSlot(ring, image), 0) << "last record marked";
  record(ring, 40, false, 21, 0xFF);
  EXPECT_EQ(startSlot(ring, image), 0) << "a marked bad record is passed over";
  record(ring, 700, true, 21, 0xFF);
  // Record 700 wins over 1110 because it comes first in storage, and the start is the slot after
  // it. A marked last record wraps the start to 0.
  EXPECT_EQ(startSlot(ring, image), 701) << "the first marked record in storage order";
}

TEST_F(RingStart, PointersAreReadFromTheImage) {
  const Ring& overload = *findRing(LimiterType::Onk160C, RingId::Overload);
  // 2020 + 770 names slot 77 on the same scale as the vote tests.
  for (std::int32_t at : std::get<VotedCopies>(overload.pointer).at) put16(at, 2020 + 10 * 77);
  EXPECT_EQ(startSlot(overload, image), 77);
  EXPECT_EQ(startSlot(*findRing(LimiterType::Onk160C, RingId::Kds), image), 0) << "copies all 0 lie below the ring";

  const Ring& operative160B = *findRing(LimiterType::Onk160B, RingId::Operative);
  put32(382, 32768 + 32 * 9);
  put32(386, ~std::uint32_t(32768 + 32 * 9));
  EXPECT_EQ(startSlot(operative160B, image), 9);
  EXPECT_EQ(startSlot(*findRing(LimiterType::Onk160B, RingId::Overload), image), 0);

  const Ring& overload160M = *findRing(LimiterType::Onk160M, RingId::Overload);
  const auto& pair = std::get<PointerPair>(overload160M.pointer);
  // The 160M overload pair holds the record's offset from offsetOf in 2 bytes. Its complement is
  // masked to 16 bits to fit.
  put16(pair.at, std::uint32_t(overload160M.records.offsetOf(99)));
  put16(pair.at + 2, ~std::uint32_t(overload160M.records.offsetOf(99)) & 0xFFFF);
  EXPECT_EQ(startSlot(overload160M, image), 99);

  // Only one byte of the pair at 382 survives, so the complement check fails and the start falls
  // back to 0.
  image.resize(383);  // the 160Б pair is cut short: the missing bytes count as zero
  EXPECT_EQ(startSlot(operative160B, image), 0);
  EXPECT_THROW(startSlot(*findRing(LimiterType::Onk140M, RingId::Operative), image), std::invalid_argument);
}

TEST_F(RingStart, GoodRecordsPassTheChecksumAndTheDayTest) {
  const Ring& kds = *findRing(LimiterType::Onk160C, RingId::Kds);
  struct Case {
    std::uint8_t day;
    bool good;
  };
  // Of these day bytes, 0x01, 0x19 and 0x31 pass and 0x00, 0x0A, 0x1A, 0x32 and 0xFF fail. Each
  // record is first given a valid checksum.
  const Case cases[] = {{0x00, false}, {0x01, true}, {0x0A, false}, {0x19, true},
                        {0x1A, false}, {0x31, true}, {0x32, false}, {0xFF, false}};
  for (const Case& c : cases) {
    record(kds, 4, true, 3, c.day);
    EXPECT_EQ(recordGood(kds, image, 4), c.good) << int(c.day);
  }
  record(kds, 4, false, 3, 0x15);
  EXPECT_FALSE(recordGood(kds, image, 4)) << "checksum";

  // Without a day byte the checksum alone decides, over the covered bytes only.
  const Ring& operative160B = *findRing(LimiterType::Onk160B, RingId::Operative);
  record(operative160B, 0, true);
  // Byte 31 lies past the 31 covered bytes, so changing it leaves the checksum intact.
  image[std::size_t(operative160B.records.offsetOf(0)) + 31] = 0x5A;
  EXPECT_TRUE(recordGood(operative160B, image, 0));
  // The image now ends 10 bytes into record 0, before its checksum byte.
  image.resize(std::size_t(operative160B.records.offsetOf(0)) + 10);
  EXPECT_FALSE(recordGood(operative160B, image, 0)) << "cut short";
}

TEST_F(RingStart, VisitListsGoodRecordsFromTheStart) {
  const Ring& kds = *findRing(LimiterType::Onk160C, RingId::Kds);
  // Every slot with slot % 50 == 7 is made bad, so slots 7, 57 and 107 fail and 147 of the 150 Kds
  // slots remain.
  for (std::int32_t slot = 0; slot < kds.records.count; ++slot) record(kds, slot, slot % 50 != 7, 3, 0x12);
  std::vector<std::int32_t> slots;
  const std::int32_t rows = visitGoodRecords(kds, image, 148, [&](std::int32_t slot, std::int32_t row) {
    EXPECT_EQ(row, std::int32_t(slots.size()));
    slots.push_back(slot);
  });
  // Starting at 148, the walk visits 148 and 149, wraps to 0 at row 2, and ends at 147.
  EXPECT_EQ(rows, 147);
  ASSERT_EQ(slots.size(), 147u);
  EXPECT_EQ(slots[0], 148);
  EXPECT_EQ(slots[2], 0);
  EXPECT_EQ(slots.back(), 147);
  EXPECT_EQ(std::set<std::int32_t>(slots.begin(), slots.end()).count(57), 0u);
}

}  // namespace
}  // namespace zel::formats
