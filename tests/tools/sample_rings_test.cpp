// The rings of sample images: written from the ring tables, pointed at by every kind of pointer, listed by
// the one ring visit in the order of the generator's own record lists, with the bad records left out.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <tuple>

#include "formats/rings.h"
#include "tests/tools/limiter_types.h"
#include "tools/samplegen/sample_files.h"
#include "tools/samplegen/sample_image.h"

namespace zel::tools {
namespace {

using formats::LimiterType;
using formats::Ring;
using formats::RingId;

using test::kAllTypes;
using test::label;

std::chrono::sys_seconds timeOf(const Stamp& s) {
  using namespace std::chrono;
  return sys_days(year_month_day(year(s.year), month(unsigned(s.month)), day(unsigned(s.day)))) + hours(s.hour) +
         minutes(s.minute) + seconds(s.second);
}

int fromBcd(std::uint8_t byte) { return (byte >> 4) * 10 + (byte & 0x0F); }

// The year the reader gives a stamp without a year when it reads it at `now`: the current year, or the one
// before when the stamp would lie after `now`.
int currentYearRule(const std::vector<std::uint8_t>& image, std::int64_t at, const Stamp& now) {
  const auto byte = [&](int i) { return fromBcd(image.at(static_cast<std::size_t>(at + i))); };
  const auto stamp = std::tuple(byte(4), byte(3), byte(2), byte(1), byte(0));
  return stamp > std::tuple(now.month, now.day, now.hour, now.minute, now.second) ? now.year - 1 : now.year;
}

// The slot a reader starts the listing with: through the pointer, or after the newest dated stamp.
std::int32_t readerStart(const Ring& ring, const SampleImage& image, const Stamp& now) {
  const auto* stamps = std::get_if<formats::TimeStamps>(&ring.pointer);
  if (!stamps) return formats::startSlot(ring, image.bytes);
  std::int32_t newest = 0;
  std::tuple<int, int, int, int, int, int> latest{};
  for (std::int32_t slot = 0; slot < ring.records.count; ++slot) {
    if (!formats::recordGood(ring, image.bytes, slot)) continue;
    const std::int64_t at = ring.records.offsetOf(slot) + stamps->offset;
    const auto byte = [&](int i) { return fromBcd(image.bytes.at(static_cast<std::size_t>(at + i))); };
    const auto dated = std::tuple(currentYearRule(image.bytes, at, now), byte(4), byte(3), byte(2), byte(1), byte(0));
    if (dated > latest) latest = dated, newest = slot;
  }
  return formats::slotAfter(ring.records, newest);
}

std::vector<std::int32_t> slotsOf(const std::vector<SampleRecord>& records) {
  std::vector<std::int32_t> slots;
  for (const SampleRecord& r : records) slots.push_back(r.slot);
  return slots;
}

std::vector<std::int32_t> listing(const Ring& ring, const SampleImage& image, std::int32_t start) {
  std::vector<std::int32_t> slots;
  formats::visitGoodRecords(ring, image.bytes, start, [&](std::int32_t slot, std::int32_t) { slots.push_back(slot); });
  return slots;
}

class SampleRingTypes : public ::testing::TestWithParam<LimiterType> {};

// Each ring is written oldest record first in time order, once round, from the slot its pointer, mark or
// stamps name; a reader finds that slot and lists the records in the generator's order.
TEST_P(SampleRingTypes, ReadersListTheRecordsInTheGeneratorsOrder) {
  for (std::uint32_t seed : {3u, 4u}) {
    const SampleImage image = makeSampleImage(GetParam(), seed);
    ASSERT_EQ(image.rings.size(), formats::ringsOf(GetParam()).size());
    for (const Ring& ring : formats::ringsOf(GetParam())) {
      SCOPED_TRACE("ring " + std::to_string(static_cast<int>(ring.id)) + ", seed " + std::to_string(seed));
      const SampleRing& written = image.ring(ring.id);
      ASSERT_EQ(written.records.size(), static_cast<std::size_t>(ring.records.count));
      for (std::size_t row = 0; row < written.records.size(); ++row) {
        ASSERT_EQ(written.records[row].slot, (written.start + std::int32_t(row)) % ring.records.count) << row;
        ASSERT_TRUE(written.records[row].good);
        if (row > 0) {
          ASSERT_LT(timeOf(written.records[row - 1].stamp), timeOf(written.records[row].stamp)) << row;
        }
      }
      EXPECT_LT(timeOf(written.newest().stamp), timeOf(image.identity.readDate));
      if (std::holds_alternative<formats::NoPointer>(ring.pointer)) {
        EXPECT_EQ(written.start, 0);
      }
      EXPECT_EQ(readerStart(ring, image, image.identity.readDate), written.start);
      EXPECT_EQ(listing(ring, image, written.start), slotsOf(written.listed()));
    }
  }
}

// The spoilt records are bad for the reader, marked bad in the record list and left out of the listing,
// which still starts where the whole image's does.
TEST_P(SampleRingTypes, RingFaultsLeaveTheStartAndDropTheirRecords) {
  const LimiterType type = GetParam();
  SampleKind kind = SampleKind::Bin140Win;
  for (const SampleKindInfo& info : sampleKinds()) {
    if (info.type == type && info.layout) kind = info.kind;
  }
  FileDamage damage;
  damage.ringFaults = true;
  const SampleFile file = makeSampleFile(kind, 6, damage);
  const SampleImage whole = makeSampleImage(type, 6);
  for (const Ring& ring : formats::ringsOf(type)) {
    SCOPED_TRACE("ring " + std::to_string(static_cast<int>(ring.id)));
    const SampleRing& written = file.image.ring(ring.id);
    std::set<std::int32_t> bad;
    for (const SampleRecord& r : written.records) {
      EXPECT_EQ(formats::recordGood(ring, file.image.bytes, r.slot), r.good) << r.slot;
      if (!r.good) bad.insert(r.slot);
    }
    EXPECT_EQ(bad.size(), ring.dayByte ? 4u : 3u);
    EXPECT_TRUE(written.records.front().good && written.newest().good);
    EXPECT_EQ(readerStart(ring, file.image, file.image.identity.readDate), whole.ring(ring.id).start);
    EXPECT_EQ(listing(ring, file.image, written.start), slotsOf(written.listed()));
    EXPECT_EQ(written.listed().size(), written.records.size() - bad.size());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryType, SampleRingTypes, ::testing::ValuesIn(kAllTypes),
                         [](const auto& info) { return label(info.param); });

TEST(SampleRings, Onk140MarksOnlyTheNewestRecord) {
  const SampleImage image = makeSampleImage(LimiterType::Onk140, 3);
  const Ring& ring = *formats::findRing(LimiterType::Onk140, RingId::Operative);
  std::vector<std::int32_t> marked;
  for (std::int32_t n = 0; n < ring.records.count; ++n) {
    if (image.bytes.at(std::size_t(ring.records.offsetOf(n) + 21)) == 0xFF) marked.push_back(n);
  }
  EXPECT_EQ(marked, std::vector<std::int32_t>{image.ring(RingId::Operative).newest().slot});
}

// About half a year of records read in January to May: the stamps reach back over a new year, and the
// current-year rule, applied on the read date or some weeks later, dates every one of them right.
TEST(SampleRings, Onk140MStampsAreDatedRightByTheCurrentYearRule) {
  const Ring& ring = *formats::findRing(LimiterType::Onk140M, RingId::Operative);
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    const SampleImage image = makeSampleImage(LimiterType::Onk140M, seed);
    const Stamp read = image.identity.readDate;
    Stamp later = read;
    later.month += 1;
    std::set<int> years;
    for (const Stamp& now : {read, later}) {
      for (const SampleRecord& r : image.ring(RingId::Operative).records) {
        ASSERT_EQ(currentYearRule(image.bytes, ring.records.offsetOf(r.slot), now), r.stamp.year)
            << "seed " << seed << ", slot " << r.slot;
        years.insert(r.stamp.year);
      }
    }
    EXPECT_EQ(years, (std::set<int>{read.year - 1, read.year})) << "seed " << seed;
    const auto span = timeOf(image.ring(RingId::Operative).newest().stamp) -
                      timeOf(image.ring(RingId::Operative).records.front().stamp);
    EXPECT_LT(span, std::chrono::days(335)) << "seed " << seed;
  }
}

TEST(SampleRings, Onk160BOldestRecordIsADateRecordAndEveryDayStartsOne) {
  const SampleImage image = makeSampleImage(LimiterType::Onk160B, 3);
  const Ring& ring = *formats::findRing(LimiterType::Onk160B, RingId::Operative);
  const SampleRing& written = image.ring(RingId::Operative);
  int dateRecords = 0;
  for (std::size_t row = 0; row < written.records.size(); ++row) {
    const std::uint8_t kind = image.bytes.at(std::size_t(ring.records.offsetOf(written.records[row].slot) + 31));
    const bool newDay = row == 0 || written.records[row - 1].stamp.day != written.records[row].stamp.day;
    EXPECT_EQ(kind, newDay ? 0xA0 : 0x90) << row;
    dateRecords += kind == 0xA0;
  }
  EXPECT_GT(dateRecords, 1);
  EXPECT_LT(dateRecords, 20);
}

TEST(SampleRings, DayFaultsNeedARingWithADayTestAndSlotsInsideTheRing) {
  const auto refusal = [](LimiterType type, RingId ring, std::int32_t slot, RecordFault fault) -> std::string {
    SampleImage image = makeSampleImage(type, 1);
    try {
      damageRingRecord(image, ring, slot, fault);
    } catch (const std::invalid_argument& error) {
      return error.what();
    }
    return "accepted";
  };
  EXPECT_EQ(refusal(LimiterType::Onk160C, RingId::Kds, 149, RecordFault::Day), "accepted");
  EXPECT_EQ(refusal(LimiterType::Onk160B, RingId::Operative, 0, RecordFault::Day),
            "ОНК-160Б: operative record 0: the ring has no day byte");
  EXPECT_EQ(refusal(LimiterType::Onk160C, RingId::Kds, 150, RecordFault::Checksum),
            "ОНК-160С: КДС record 150 lies outside the ring");
  EXPECT_EQ(refusal(LimiterType::Onk160M, RingId::Kds, 0, RecordFault::Checksum),
            "ОНК-160М: КДС record 0: the type keeps no such ring");
}

}  // namespace
}  // namespace zel::tools
