#pragma once

// Valid memory images of every limiter type, made from a seed, and the damage that tests and samples
// put into them.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/memory_maps.h"
#include "formats/passport.h"
#include "tools/samplegen/sample_identity.h"

namespace zel::tools {

// Where the rings of an image start: the oldest record, which their marks or pointers name.
struct SampleRings {
  std::int32_t operativeOldest = 0;            // 0 where the records are kept in stored order
  std::optional<std::int32_t> overloadOldest;  // ONK-160С overload ring
  std::optional<std::int32_t> kdsOldest;       // ONK-160С КДС ring
};

struct SampleImage {
  formats::LimiterType type = formats::LimiterType::Onk140;
  std::vector<std::uint8_t> bytes;  // the memory image: 0x6000 bytes for ONK-140, 0x42000 for the others
  SampleIdentity identity;
  SampleRings rings;
};

// A memory image in which every checksummed block of both banks and every record is good.
SampleImage makeSampleImage(formats::LimiterType type, std::uint32_t seed);

// Makes a block bad by changing its check byte. Throws std::invalid_argument, naming the row and bank,
// when the type has no such block.
void damageBlock(std::span<std::uint8_t> image, formats::LimiterType type, formats::BlockRef block);

// Makes a record of `area` bad by changing its check byte; the other bytes stay.
void damageRecord(std::span<std::uint8_t> image, const formats::RecordArea& area, std::int32_t record);

// Stores `value` in a record byte and seals the record again, so that it stays good.
void setRecordByte(std::span<std::uint8_t> image, const formats::RecordArea& area, std::int32_t record,
                   std::int32_t offset, std::uint8_t value);

}  // namespace zel::tools
