#include "tools/samplegen/sample_image.h"

#include <stdexcept>
#include <string>

#include "formats/checksum.h"
#include "tools/samplegen/type_images.h"

namespace zel::tools {

using formats::LimiterType;

namespace detail {

SampleImage startImage(LimiterType type, SampleRandom& random, const SampleIdentity& identity) {
  const formats::MemoryMap& map = formats::memoryMap(type);
  SampleImage image{type, std::vector<std::uint8_t>(static_cast<std::size_t>(map.imageSize), 0), identity, {}};
  ImageWriter writer(image.bytes);
  fillLongTermBlocks(writer, map, random);
  return image;
}

SampleClock clockBefore(const Stamp& readDate, std::int32_t records, std::chrono::seconds longestStep) {
  SampleClock clock(readDate);
  clock.advance(-(longestStep * records));
  return clock;
}

std::uint8_t flagByte(const RecordState& state, SampleRandom& random) {
  int flags = state.working ? 0x80 : 0;
  if (state.load > 90) flags |= 0x40;
  if (state.load > 100) flags |= 0x20;
  if (state.errorCode != 0) flags |= 0x10;
  if (random.percent(3)) flags |= 0x04;
  return static_cast<std::uint8_t>(flags | 0x01);
}

void writeDateTime(ImageWriter& image, std::int64_t offset, const Stamp& stamp) {
  image.bcdDate(offset, stamp);
  image.bcd8(offset + 3, stamp.second);
  image.bcd8(offset + 4, stamp.minute);
  image.bcd8(offset + 5, stamp.hour);
}

}  // namespace detail

SampleImage makeSampleImage(LimiterType type, std::uint32_t seed) {
  SampleRandom random(seed);
  const SampleIdentity identity = makeIdentity(type, random);
  switch (type) {
    case LimiterType::Onk140: return detail::makeImage140(random, identity);
    case LimiterType::Onk140M: return detail::makeImage140M(random, identity);
    case LimiterType::Onk160C: return detail::makeImage160C(random, identity);
    case LimiterType::Onk160M: return detail::makeImage160M(random, identity);
    case LimiterType::Onk160B: return detail::makeImage160B(random, identity);
  }
  throw std::invalid_argument("no sample image for limiter type " + std::to_string(static_cast<int>(type)));
}

void damageBlock(std::span<std::uint8_t> image, LimiterType type, formats::BlockRef block) {
  const formats::MemoryMap& map = formats::memoryMap(type);
  const std::string where = std::string(formats::limiterTypeText(type)) + ": row " + std::to_string(block.row) +
                            ", bank " + std::to_string(block.bank);
  const std::optional<formats::ByteRange> range = map.block(block);
  if (!range) throw std::invalid_argument(where + " is no checksummed block");
  if (static_cast<std::size_t>(range->last) >= image.size()) {
    throw std::invalid_argument(where + " (bytes " + std::to_string(range->first) + " to " +
                                std::to_string(range->last) + ") lies beyond the image");
  }
  image[static_cast<std::size_t>(range->last)] ^= 0x5A;
}

void damageRecord(std::span<std::uint8_t> image, const formats::RecordArea& area, std::int32_t record) {
  const std::int64_t check = area.offsetOf(record) + area.covered - 1;
  if (record < 0 || record >= area.count || static_cast<std::size_t>(check) >= image.size()) {
    throw std::invalid_argument("record " + std::to_string(record) + " of the area at " + std::to_string(area.base) +
                                " lies outside it or the image");
  }
  ++image[static_cast<std::size_t>(check)];
}

void setRecordByte(std::span<std::uint8_t> image, const formats::RecordArea& area, std::int32_t record,
                   std::int32_t offset, std::uint8_t value) {
  ImageWriter writer(image);
  writer.u8(area.offsetOf(record) + offset, value);
  if (offset < area.covered - 1) writer.sealRecord(area, record);
}

}  // namespace zel::tools
