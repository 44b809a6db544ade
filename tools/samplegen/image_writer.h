#pragma once

// Writes fields into a memory image and seals checksummed blocks and records.

#include <cstdint>
#include <span>
#include <string_view>

#include "formats/memory_maps.h"
#include "tools/samplegen/sample_clock.h"
#include "tools/samplegen/sample_random.h"

namespace zel::tools {

class ImageWriter {
 public:
  explicit ImageWriter(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

  std::span<std::uint8_t> bytes() const { return bytes_; }

  void u8(std::int64_t offset, int value) { bytes_[at(offset)] = static_cast<std::uint8_t>(value); }
  void u16(std::int64_t offset, int value);  // little-endian; a negative value is stored as its two's complement
  void u24(std::int64_t offset, int value);  // little-endian, the low 24 bits of `value`
  void u32(std::int64_t offset, std::uint32_t value);
  void bcd8(std::int64_t offset, int value) { u8(offset, bcd(value)); }
  // Day, month and year in the century, BCD.
  void bcdDate(std::int64_t offset, const Stamp& date);
  // `digits` decimal digits of `value` as little-endian BCD, two digits a byte.
  void bcdNumber(std::int64_t offset, std::int64_t value, int digits);
  // A UTF-8 text as Windows-1251 bytes, zero padded to `width` (cut when longer).
  void text(std::int64_t offset, int width, std::string_view utf8);
  void fill(std::int64_t offset, int count, std::uint8_t value);

  // Stores the check byte that makes the block good.
  void seal(formats::ByteRange block);
  void sealRecord(const formats::RecordArea& area, std::int32_t record);

 private:
  // The index of image offset `offset`; throws std::out_of_range, naming it, outside the image.
  std::size_t at(std::int64_t offset) const;

  std::span<std::uint8_t> bytes_;
};

// Fills every bank-0 block of `map` with counters (small little-endian 16-bit values). The type then
// writes its identification over them and calls sealLongTermBlocks.
void fillLongTermBlocks(ImageWriter& image, const formats::MemoryMap& map, SampleRandom& random);

// Seals every bank-0 block and copies it, check byte included, to its bank-1 place.
void sealLongTermBlocks(ImageWriter& image, const formats::MemoryMap& map);

}  // namespace zel::tools
