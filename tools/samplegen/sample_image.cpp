/*
 * Builds a seeded memory image of a limiter type and keeps a list of its ring records beside it.
 * makeSampleImage zeroes an image of the map's size. It fills the long-term blocks, writes the
 * recipe's identification and seals the blocks. Then it fills each ring: record times are drawn
 * backwards from the read date, records are written from a start slot, marked and sealed, and the
 * pointer naming the start is written last. One SampleRandom and one CraneOperation serve every
 * step, so the call order decides the bytes a seed gives. damageRingRecord spoils a record and
 * clears its good flag; damageBlock and damageRecord only change bytes.
 */
#include "tools/samplegen/sample_image.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

#include "formats/checksum.h"
#include "tools/samplegen/type_images.h"

namespace zel::tools {

using formats::LimiterType;

namespace detail {

// Bit 0x80 means working, 0x40 a load above 90, 0x20 a load above 100, and 0x10 a nonzero error
// code. Bit 0x04 is set at random in about 3 in 100 calls, and 0x01 is always set. A working crane
// at load 95 with no error gives 0xC1, or 0xC5 when the random bit falls.
std::uint8_t flagByte(const RecordState& state, SampleRandom& random) {
  int flags = state.working ? 0x80 : 0;
  if (state.load > 90) flags |= 0x40;
  if (state.load > 100) flags |= 0x20;
  if (state.errorCode != 0) flags |= 0x10;
  if (random.percent(3)) flags |= 0x04;
  return static_cast<std::uint8_t>(flags | 0x01);
}

// The date comes first as bcdDate writes it, then BCD seconds, minutes and hours at offsets 3, 4
// and 5.
void writeDateTime(ImageWriter& image, std::int64_t offset, const Stamp& stamp) {
  image.bcdDate(offset, stamp);
  image.bcd8(offset + 3, stamp.second);
  image.bcd8(offset + 4, stamp.minute);
  image.bcd8(offset + 5, stamp.hour);
}

}  // namespace detail

namespace {

using detail::RingRecipe;
using formats::Ring;

// A ring of time stamps without a year stays within this span, so that a reader dates every stamp right.
constexpr std::chrono::seconds kYearlessSpan = std::chrono::days(330);

// The times of a ring's records, oldest first; the newest lies a step before the read date.
std::vector<Stamp> recordTimes(const Ring& ring, const RingRecipe& recipe, const Stamp& readDate,
                               SampleRandom& random) {
  // Draws a step in whole seconds between the two bounds; the bounds are narrowed to int.
  const auto seconds = [&](std::chrono::seconds low, std::chrono::seconds high) {
    return std::chrono::seconds(random.between(static_cast<int>(low.count()), static_cast<int>(high.count())));
  };
  // A ring dated only by yearless stamps must keep its total span under kYearlessSpan.
  const bool yearless = std::holds_alternative<formats::TimeStamps>(ring.pointer);
  std::vector<Stamp> times(static_cast<std::size_t>(ring.records.count));
  SampleClock clock(readDate);
  std::chrono::seconds span{0};
  // Walks from the newest record to the oldest. Each record lies one random step before the next
  // newer one. Steps of 30 s and then 45 s back from 12:00:00 give 11:59:30 for the newest record
  // and 11:58:45 for the one before it.
  for (auto time = times.rbegin(); time != times.rend(); ++time) {
    std::chrono::seconds step = seconds(recipe.shortestStep, recipe.longestStep);
    // About one step in pauseOneIn becomes a pause between longestStep and longestPause. In a
    // yearless ring, a pause that would carry the span past the limit is dropped and the ordinary
    // step stays.
    if (recipe.pauseOneIn > 0 && random.between(1, recipe.pauseOneIn) == 1) {
      const std::chrono::seconds pause = seconds(recipe.longestStep, recipe.longestPause);
      if (!yearless || span + pause < kYearlessSpan) step = pause;
    }
    span += step;
    clock.advance(-step);
    *time = clock.now();
  }
  return times;
}

// What tells the newest record of a ring that has no pointer: a mark on it, or the time stamps of all.
void writeRingMark(const Ring& ring, ImageWriter& image, std::int64_t at, const Stamp& time, bool newest) {
  // In a mark ring only the newest record carries the mark value and every other record gets 0. A
  // stamp ring gets each record's second, minute, hour, day and month in BCD, with no year.
  if (const auto* mark = std::get_if<formats::MarkByte>(&ring.pointer)) {
    image.u8(at + mark->offset, newest ? mark->value : 0x00);
  } else if (const auto* stamps = std::get_if<formats::TimeStamps>(&ring.pointer)) {
    image.bcd8(at + stamps->offset, time.second);
    image.bcd8(at + stamps->offset + 1, time.minute);
    image.bcd8(at + stamps->offset + 2, time.hour);
    image.bcd8(at + stamps->offset + 3, time.day);
    image.bcd8(at + stamps->offset + 4, time.month);
  }
}

// The pointer that names `start`, the oldest record.
void writePointer(const Ring& ring, ImageWriter& image, std::int32_t start) {
  // The pointer holds the byte offset of the start record. A voted copy stores that offset less
  // countedFrom: an offset of 0x1200 counted from 0x1000 stores 0x200. A pair stores the offset
  // followed by its bitwise complement, in 2 or 4 bytes each. Other pointer kinds write nothing
  // here.
  const std::int32_t offset = ring.records.offsetOf(start);
  if (const auto* copies = std::get_if<formats::VotedCopies>(&ring.pointer)) {
    for (const std::int32_t at : copies->at) image.u16(at, offset - copies->countedFrom);
  } else if (const auto* pair = std::get_if<formats::PointerPair>(&ring.pointer)) {
    if (pair->valueSize == 2) {
      image.u16(pair->at, offset);
      image.u16(pair->at + 2, ~offset);
    } else {
      image.u32(pair->at, static_cast<std::uint32_t>(offset));
      image.u32(pair->at + 4, ~static_cast<std::uint32_t>(offset));
    }
  }
}

SampleRing fillRing(SampleImage& sample, const RingRecipe& recipe, SampleRandom& random, CraneOperation& crane) {
  const Ring& ring = *formats::findRing(sample.type, recipe.ring);
  const formats::RecordArea& area = ring.records;
  SampleRing written{recipe.ring, 0, {}};
  // A ring without a pointer starts at slot 0. Every other ring starts at a random slot, so its
  // listing wraps past the end of the area.
  if (!std::holds_alternative<formats::NoPointer>(ring.pointer)) written.start = random.between(0, area.count - 1);
  const std::vector<Stamp> times = recordTimes(ring, recipe, sample.identity.readDate, random);
  ImageWriter image(sample.bytes);
  detail::RecordContext context{image, random, crane, sample.identity};
  // The predicate accepts every slot. Row counts records from the start slot, so row i receives
  // the i-th oldest time.
  formats::visitRing(
      area.count, written.start, [](std::int32_t) { return true; },
      [&](std::int32_t slot, std::int32_t row) {
        const Stamp& time = times[static_cast<std::size_t>(row)];
        const std::int64_t at = area.offsetOf(slot);
        // The recipe also gets the time of the previous, older record, or null for the oldest.
        recipe.write(context, at, time, row == 0 ? nullptr : &times[static_cast<std::size_t>(row) - 1]);
        // The last row is the newest record, so only it gets the mark value.
        writeRingMark(ring, image, at, time, row == area.count - 1);
        // The record is sealed after its data and mark are written, so the seal sees their final
        // bytes.
        image.sealRecord(area, slot);
        written.records.push_back({slot, time, true});
      });
  writePointer(ring, image, written.start);
  return written;
}

// A type value outside the enum falls past the switch and throws.
const detail::TypeRecipe& recipeOf(LimiterType type) {
  switch (type) {
    case LimiterType::Onk140: return detail::recipe140();
    case LimiterType::Onk140M: return detail::recipe140M();
    case LimiterType::Onk160C: return detail::recipe160C();
    case LimiterType::Onk160M: return detail::recipe160M();
    case LimiterType::Onk160B: return detail::recipe160B();
  }
  throw std::invalid_argument("no sample image for limiter type " + std::to_string(static_cast<int>(type)));
}

std::string ringName(formats::RingId id) {
  constexpr const char* kNames[] = {"operative", "overload", "КДС"};
  return kNames[static_cast<int>(id)];
}

}  // namespace

std::vector<SampleRecord> SampleRing::listed() const {
  std::vector<SampleRecord> good;
  // The records still marked good, in listing order, oldest first.
  std::copy_if(records.begin(), records.end(), std::back_inserter(good), [](const SampleRecord& r) { return r.good; });
  return good;
}

const SampleRing& SampleImage::ring(formats::RingId id) const {
  for (const SampleRing& r : rings) {
    if (r.id == id) return r;
  }
  throw std::invalid_argument(std::string(formats::limiterTypeText(type)) + " keeps no " + ringName(id) + " ring");
}

SampleRing& SampleImage::ring(formats::RingId id) {
  // The const_cast only restores the non-constness that this call already has.
  return const_cast<SampleRing&>(static_cast<const SampleImage&>(*this).ring(id));
}

SampleImage makeSampleImage(LimiterType type, std::uint32_t seed) {
  const detail::TypeRecipe& recipe = recipeOf(type);
  // One seed drives everything in order: the identity, the long-term blocks, the crane operation
  // and then each ring in recipe order. Moving any step changes every byte drawn after it.
  SampleRandom random(seed);
  const formats::MemoryMap& map = formats::memoryMap(type);
  SampleImage sample{
      type, std::vector<std::uint8_t>(static_cast<std::size_t>(map.imageSize), 0), makeIdentity(type, random), {}};
  ImageWriter image(sample.bytes);
  fillLongTermBlocks(image, map, random);
  recipe.writeLongTerm(image, random, sample.identity);
  // Sealing comes after the recipe writes, so the block checks cover the identification bytes.
  sealLongTermBlocks(image, map);
  CraneOperation crane(random, recipe.errorCodes);
  // Rings are filled in recipe order, which fixes the random draws, and are then reordered to the
  // tables' order. sample.ring throws for a table ring that has no recipe.
  for (const RingRecipe& ring : recipe.rings) sample.rings.push_back(fillRing(sample, ring, random, crane));
  // Keep the rings in the order of the tables.
  std::vector<SampleRing> ordered;
  for (const Ring& ring : formats::ringsOf(type)) ordered.push_back(sample.ring(ring.id));
  sample.rings = std::move(ordered);
  return sample;
}

// A checksum fault breaks the record's check byte. A day fault writes 0 to the day byte and,
// through setRecordByte, reseals the record when that byte lies before the check byte. Either way
// every listed record in that slot is marked not good.
void damageRingRecord(SampleImage& image, formats::RingId id, std::int32_t slot, RecordFault fault) {
  const Ring* ring = formats::findRing(image.type, id);
  const std::string where =
      std::string(formats::limiterTypeText(image.type)) + ": " + ringName(id) + " record " + std::to_string(slot);
  if (ring == nullptr) throw std::invalid_argument(where + ": the type keeps no such ring");
  if (slot < 0 || slot >= ring->records.count) throw std::invalid_argument(where + " lies outside the ring");
  if (fault == RecordFault::Checksum) {
    damageRecord(image.bytes, ring->records, slot);
  } else {
    if (!ring->dayByte) throw std::invalid_argument(where + ": the ring has no day byte");
    setRecordByte(image.bytes, ring->records, slot, *ring->dayByte, 0x00);
  }
  for (SampleRecord& record : image.ring(id).records) {
    if (record.slot == slot) record.good = false;
  }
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
  // XOR with 0x5A changes the last byte of the block's range by a nonzero amount.
  image[static_cast<std::size_t>(range->last)] ^= 0x5A;
}

void damageRecord(std::span<std::uint8_t> image, const formats::RecordArea& area, std::int32_t record) {
  // The check byte is the last byte the seal covers: for a record at offset 0x100 with covered 31
  // it sits at 0x11E.
  const std::int64_t check = area.offsetOf(record) + area.covered - 1;
  if (record < 0 || record >= area.count || static_cast<std::size_t>(check) >= image.size()) {
    throw std::invalid_argument("record " + std::to_string(record) + " of the area at " + std::to_string(area.base) +
                                " lies outside it or the image");
  }
  // Adding 1, which wraps 0xFF to 0x00, leaves the check byte different from what the seal wrote.
  ++image[static_cast<std::size_t>(check)];
}

void setRecordByte(std::span<std::uint8_t> image, const formats::RecordArea& area, std::int32_t record,
                   std::int32_t offset, std::uint8_t value) {
  ImageWriter writer(image);
  writer.u8(area.offsetOf(record) + offset, value);
  // The record is resealed only when the byte lies before its check byte, so its check still
  // matches. A byte at or past the check byte is left as written.
  if (offset < area.covered - 1) writer.sealRecord(area, record);
}

}  // namespace zel::tools
