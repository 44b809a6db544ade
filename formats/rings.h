#pragma once

// The record rings of every limiter type: where each ring's records lie, how the slot that its listing
// starts with is found (the ring's pointer), and which records are good. The operative and overload
// areas are those of the memory maps; the tables add the pointers, the day test and the ONK-160С КДС
// ring. The sample generator writes rings from these tables and the reports read them with the same
// tables and the one ring visit (formats/ring_visit.h).

#include <array>
#include <cstdint>
#include <span>
#include <variant>

#include "formats/memory_maps.h"
#include "formats/ring_visit.h"

namespace zel::formats {

enum class RingId {
  Operative,  // "Данные о параметрах"
  Overload,   // "Данные о перегрузках"
  Kds,        // ONK-160С sensor checks (КДС)
};

// Records kept in stored order: the listing starts with slot 0.
struct NoPointer {};

// Three unsigned 16-bit little-endian copies of the start slot's offset, counted from `countedFrom`;
// the vote of the three copies names the start slot.
struct VotedCopies {
  std::array<std::int32_t, 3> at{};  // image offsets of copy 1, 2, 3
  std::int32_t countedFrom = 0;
};

// A pointer P and its bitwise complement Q right behind it, each `valueSize` bytes (2 or 4), little-endian
// and signed. P is the image offset of (a byte of) the start record; the pair is valid when Q = ~P.
struct PointerPair {
  std::int32_t at = 0;
  std::int32_t valueSize = 0;
};

// A record byte that holds `value` on the newest record; the listing starts with the record after it.
struct MarkByte {
  std::int32_t offset = 0;  // inside the record, outside its checksum
  std::uint8_t value = 0xFF;
};

// A time stamp without a year in every record (BCD seconds, minutes, hours, day, month from `offset`);
// the listing starts with the record after the one with the latest stamp, which the reader dates with
// its own clock.
struct TimeStamps {
  std::int32_t offset = 0;  // inside the record
};

using RingPointer = std::variant<NoPointer, VotedCopies, PointerPair, MarkByte, TimeStamps>;

struct Ring {
  RingId id = RingId::Operative;
  RecordArea records;  // slot i is record i of the area
  RingPointer pointer;
  // A record is good when its covered bytes pass the block checksum and, where the ring has a day byte,
  // that byte holds a BCD day from 01 to 31.
  std::optional<std::int32_t> dayByte;
};

// The rings of `type`, operative ring first. Throws std::invalid_argument for a value outside the enum.
std::span<const Ring> ringsOf(LimiterType type);

// The ring `id` of `type`; nullptr when the type keeps no such ring.
const Ring* findRing(LimiterType type, RingId id);

// 0x01 to 0x09, 0x10 to 0x19, 0x20 to 0x29, 0x30, 0x31.
constexpr bool isBcdDay(std::uint8_t byte) { return (byte & 0x0F) <= 9 && byte >= 0x01 && byte <= 0x31; }

// Whether record `slot` of `ring` in `image` is good. Bytes past the end of `image` count as zero.
bool recordGood(const Ring& ring, std::span<const std::uint8_t> image, std::int32_t slot);

// The slot that the vote of three copies names: the rules in this order, a later one that holds
// replacing an earlier result: copy 1 = copy 3 + 1 takes copy 1; copy 1 = copy 2 takes copy 1;
// copy 1 = copy 3 takes copy 1; copy 2 = copy 3 takes copy 2. A copy's slot is
// (copy − (ring base − countedFrom)) div record size, truncating. No rule holding, or a slot outside the
// ring, gives slot 0.
std::int32_t votedSlot(const VotedCopies& copies, const RecordArea& records, std::array<std::uint16_t, 3> values);

// The slot that holds offset `p` when `q` is its complement (both sign-extended to 32 bits); slot 0 for
// a pair that fails the complement test or a `p` outside the ring.
std::int32_t pairedSlot(const RecordArea& records, std::int32_t p, std::int32_t q);

// The slot that the pointer pair `pair` in `image` names (P at `pair.at`, its complement right behind it),
// as above. Bytes past the end of `image` count as zero.
std::int32_t pairedSlot(const PointerPair& pair, const RecordArea& records, std::span<const std::uint8_t> image);

// The slot the listing of `ring` in `image` starts with, read through the ring's pointer: slot 0 without
// a pointer; the vote of the copies; the slot of a valid pair; the slot after the first good marked
// record (slot 1 when none is marked). A pointer that is not valid or points outside the ring gives
// slot 0. Bytes past the end of `image` count as zero. Throws std::invalid_argument for a time-stamped
// ring: its newest record is found by dating the stamps (then `slotAfter`).
std::int32_t startSlot(const Ring& ring, std::span<const std::uint8_t> image);

// The slot after `newest`, wrapping at the end of the ring.
constexpr std::int32_t slotAfter(const RecordArea& records, std::int32_t newest) {
  return newest + 1 >= records.count ? 0 : newest + 1;
}

// How many slots of `records`, from slot 0, begin within `image`: the slots after them read as zero bytes,
// which fail every checksum, so a visit that leaves them out finds the same good records in the same order.
// All of them when the records have no size (every slot is the record at the base).
std::int32_t slotsWithin(const RecordArea& records, std::span<const std::uint8_t> image);

// Visits the good records of `ring` in `image` from `start` on with one wrap (see visitRing):
// row(slot, rowIndex) for each. Returns the number of good records.
template <class Row>
std::int32_t visitGoodRecords(const Ring& ring, std::span<const std::uint8_t> image, std::int32_t start, Row&& row) {
  return visitRing(
      slotsWithin(ring.records, image), start, [&](std::int32_t slot) { return recordGood(ring, image, slot); }, row);
}

}  // namespace zel::formats
