/*
 * Builds the ring tables of every limiter type once, from its memory map plus fixed pointer
 * locations, and answers which slot a ring's listing starts with and whether a record is good.
 * allRings fills a static array through ringsFromMap; ringsOf and findRing hand out spans and
 * pointers into it, which stay valid for the rest of the program. startSlot picks the reading by
 * the ring's pointer kind: the vote of three copies, a complement-checked pointer pair or a search
 * for a marked record. recordGood, used by that search and by visitGoodRecords, checks the block
 * checksum and an optional BCD day byte.
 */
#include "formats/rings.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "formats/byte_view.h"

namespace zel::formats {

namespace {

// The ONK-160С ring pointers count from the first byte of long-term bank 0.
constexpr std::array<std::int32_t, 3> kOverloadCopies160C{234077, 234079, 234081};
constexpr std::array<std::int32_t, 3> kKdsCopies160C{234083, 234085, 234087};
constexpr RecordArea kKdsRing160C{260344, 10, 150, 10};

// ONK-160М keeps its pointer pairs in the free bytes between long-term bank 1 and the overload records:
// a 16-bit pair for the overload ring, a 32-bit pair for the operative ring.
constexpr std::int32_t kOverloadPair160M = 352;
// The overload pair's two 16-bit values fill bytes 352 to 355, so the operative pair of two 32-bit
// values starts right behind them.
constexpr std::int32_t kOperativePair160M = 356;

constexpr std::int32_t kOperativePair160B = 382;

std::vector<Ring> ringsFromMap(LimiterType type) {
  const MemoryMap& map = memoryMap(type);
  const RecordArea& operative = map.operative.records;
  switch (type) {
    case LimiterType::Onk140: return {{RingId::Operative, operative, MarkByte{21, 0xFF}, {}}};
    case LimiterType::Onk140M: return {{RingId::Operative, operative, TimeStamps{0}, {}}};
    case LimiterType::Onk160C: {
      // The voted copies count from here, so votedSlot subtracts this from the ring base to find
      // where slot 0 lies in their counting.
      const std::int32_t bank0 = map.rows[0].bank[0]->first;
      // The last member is the day byte's offset inside the record: the ONK-160С rings test it,
      // while the other rings leave it empty and are judged by the checksum alone.
      return {{RingId::Operative, operative, NoPointer{}, 0},
              {RingId::Overload, *map.overload, VotedCopies{kOverloadCopies160C, bank0}, 5},
              {RingId::Kds, kKdsRing160C, VotedCopies{kKdsCopies160C, bank0}, 3}};
    }
    case LimiterType::Onk160M:
      return {{RingId::Operative, operative, PointerPair{kOperativePair160M, 4}, {}},
              {RingId::Overload, *map.overload, PointerPair{kOverloadPair160M, 2}, {}}};
    case LimiterType::Onk160B:
      return {{RingId::Operative, operative, PointerPair{kOperativePair160B, 4}, {}},
              {RingId::Overload, *map.overload, NoPointer{}, {}}};
  }
  throw std::invalid_argument("no rings for limiter type " + std::to_string(static_cast<int>(type)));
}

const std::array<std::vector<Ring>, kLimiterTypeCount>& allRings() {
  // The array is built on the first call only, so spans taken from it never dangle.
  static const std::array<std::vector<Ring>, kLimiterTypeCount> rings = [] {
    std::array<std::vector<Ring>, kLimiterTypeCount> made;
    for (std::size_t i = 0; i < made.size(); ++i) made[i] = ringsFromMap(static_cast<LimiterType>(i));
    return made;
  }();
  return rings;
}

// A signed pointer of `size` bytes (2 or 4) at `offset`.
std::int32_t pointerAt(ByteView image, std::int64_t offset, std::int32_t size) {
  // A 2-byte pointer is sign-extended, so bytes FE FF give −2; a 4-byte one keeps its bit pattern
  // as a signed value.
  return size == 2 ? image.s16(offset) : static_cast<std::int32_t>(image.u32(offset));
}

// The slot holding offset `offset` (truncating division), or 0 when that lies outside the ring.
std::int32_t slotInRing(const RecordArea& records, std::int64_t offset) {
  // The division truncates toward zero: with base 100 and size 10, offset 97 gives (−3)/10 = 0, so
  // a pointer a little before the ring also lands in slot 0.
  const std::int64_t slot = (offset - records.base) / records.size;
  return slot >= 0 && slot < records.count ? static_cast<std::int32_t>(slot) : 0;
}

std::int32_t markedStart(const Ring& ring, const MarkByte& mark, std::span<const std::uint8_t> image) {
  // The mark first: the checksum is summed only for the marked records, not for every record before them.
  for (std::int32_t slot = 0; slot < ring.records.count; ++slot) {
    if (ByteView(image).u8(ring.records.offsetOf(slot) + mark.offset) == mark.value && recordGood(ring, image, slot)) {
      return slotAfter(ring.records, slot);
    }
  }
  // With no good marked record the listing starts at slot 1, or at slot 0 in a one-slot ring.
  return slotAfter(ring.records, 0);
}

}  // namespace

std::span<const Ring> ringsOf(LimiterType type) {
  const auto index = static_cast<std::size_t>(type);
  if (index >= kLimiterTypeCount) {
    throw std::invalid_argument("no rings for limiter type " + std::to_string(index));
  }
  return allRings()[index];
}

const Ring* findRing(LimiterType type, RingId id) {
  for (const Ring& ring : ringsOf(type)) {
    if (ring.id == id) return &ring;
  }
  return nullptr;
}

std::int32_t slotsWithin(const RecordArea& records, std::span<const std::uint8_t> image) {
  if (records.count <= 0 || std::ssize(image) <= records.base) return 0;
  if (records.size <= 0) return records.count;
  // Rounding up counts a slot that only begins within the image: base 100, size 10 and 125 bytes
  // give (25 + 9)/10 = 3 slots.
  return static_cast<std::int32_t>(
      std::min<std::int64_t>((std::ssize(image) - records.base + records.size - 1) / records.size, records.count));
}

bool recordGood(const Ring& ring, std::span<const std::uint8_t> image, std::int32_t slot) {
  const std::int64_t first = ring.records.offsetOf(slot);
  // A record past the end of the image reads as zero bytes, which fail the checksum.
  if (first >= std::ssize(image)) return false;
  const ByteView bytes(image);
  if (!bytes.blockChecksumGood(first, ring.records.covered)) return false;
  return !ring.dayByte || isBcdDay(bytes.u8(first + *ring.dayByte));
}

std::int32_t votedSlot(const VotedCopies& copies, const RecordArea& records, std::array<std::uint16_t, 3> values) {
  const std::int32_t firstSlot = records.base - copies.countedFrom;
  const auto slotOf = [&](std::uint16_t copy) -> std::int64_t { return (copy - firstSlot) / records.size; };
  const auto [c1, c2, c3] = values;
  std::int64_t slot = 0;
  // The order matters because each rule that holds overwrites the slot: for copies 50, 40, 40 only
  // the last rule holds, giving the slot of 40.
  if (c1 == c3 + 1) slot = slotOf(c1);
  if (c1 == c2) slot = slotOf(c1);
  if (c1 == c3) slot = slotOf(c1);
  if (c2 == c3) slot = slotOf(c2);
  return slot >= 0 && slot < records.count ? static_cast<std::int32_t>(slot) : 0;
}

std::int32_t pairedSlot(const RecordArea& records, std::int32_t p, std::int32_t q) {
  // Q = ~P means P + Q = −1, so the unsigned sum plus 1 wraps to zero only for a true complement;
  // P 400 with Q −401 passes.
  if (static_cast<std::uint32_t>(p) + static_cast<std::uint32_t>(q) + 1u != 0u) return 0;
  return slotInRing(records, p);
}

std::int32_t pairedSlot(const PointerPair& pair, const RecordArea& records, std::span<const std::uint8_t> image) {
  const std::int64_t at = pair.at;
  const std::int32_t p = pointerAt(image, at, pair.valueSize);
  const std::int32_t q = pointerAt(image, at + pair.valueSize, pair.valueSize);
  return pairedSlot(records, p, q);
}

std::int32_t startSlot(const Ring& ring, std::span<const std::uint8_t> image) {
  if (const auto* copies = std::get_if<VotedCopies>(&ring.pointer)) {
    std::array<std::uint16_t, 3> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
      values[i] = ByteView(image).u16(copies->at[i]);
    }
    return votedSlot(*copies, ring.records, values);
  }
  if (const auto* pair = std::get_if<PointerPair>(&ring.pointer)) return pairedSlot(*pair, ring.records, image);
  if (const auto* mark = std::get_if<MarkByte>(&ring.pointer)) return markedStart(ring, *mark, image);
  // The start slot of such a ring needs the stamps dated against a clock, which this function does
  // not have.
  if (std::holds_alternative<TimeStamps>(ring.pointer)) {
    throw std::invalid_argument("a time-stamped ring starts after its newest record, found by dating its stamps");
  }
  return 0;
}

}  // namespace zel::formats
