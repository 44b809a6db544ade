#pragma once

// Valid memory images of every limiter type, made from a seed, and the damage that tests and samples
// put into them.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/memory_maps.h"
#include "formats/passport.h"
#include "formats/rings.h"
#include "tools/samplegen/sample_identity.h"

namespace zel::tools {

// One record of a ring as the generator wrote it.
struct SampleRecord {
  std::int32_t slot = 0;  // its place in the ring's record area
  Stamp stamp;            // when the recorder wrote it, year included (some records keep no year)
  bool good = true;       // false once spoilt: a reader passes it over
};

// A ring as the generator wrote it (formats/rings.h describes where it lies and how it is pointed at).
struct SampleRing {
  formats::RingId id = formats::RingId::Operative;
  std::int32_t start = 0;             // the oldest record: the slot that its pointer, mark or stamps name
  std::vector<SampleRecord> records;  // every slot once, oldest first (`start`, `start` + 1, ... with one wrap)

  // The good records, oldest first: the rows that a report of the ring lists.
  std::vector<SampleRecord> listed() const;
  const SampleRecord& newest() const { return records.back(); }
};

struct SampleImage {
  formats::LimiterType type = formats::LimiterType::Onk140;
  std::vector<std::uint8_t> bytes;  // the memory image: 0x6000 bytes for ONK-140, 0x42000 for the others
  SampleIdentity identity;
  std::vector<SampleRing> rings;  // in the order of formats::ringsOf(type)

  // The ring `id`; throws std::invalid_argument when the type keeps no such ring.
  const SampleRing& ring(formats::RingId id) const;
  SampleRing& ring(formats::RingId id);
};

// A memory image in which every checksummed block of both banks and every record is good.
SampleImage makeSampleImage(formats::LimiterType type, std::uint32_t seed);

// Makes a block bad by changing its check byte. Throws std::invalid_argument, naming the row and bank,
// when the type has no such block.
void damageBlock(std::span<std::uint8_t> image, formats::LimiterType type, formats::BlockRef block);

// How a ring record is spoilt.
enum class RecordFault {
  Checksum,  // a wrong check byte
  Day,       // a good check byte over a day byte of 0x00 (rings with a day test only)
};

// Spoils record `slot` of ring `id` and marks it bad in the image's record list. Throws
// std::invalid_argument, naming the ring and slot, when the type keeps no such ring or record, or the
// ring has no day byte for a day fault.
void damageRingRecord(SampleImage& image, formats::RingId id, std::int32_t slot,
                      RecordFault fault = RecordFault::Checksum);

// Makes a record of `area` bad by changing its check byte; the other bytes stay.
void damageRecord(std::span<std::uint8_t> image, const formats::RecordArea& area, std::int32_t record);

// Stores `value` in a record byte and seals the record again, so that it stays good.
void setRecordByte(std::span<std::uint8_t> image, const formats::RecordArea& area, std::int32_t record,
                   std::int32_t offset, std::uint8_t value);

}  // namespace zel::tools
