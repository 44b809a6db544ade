// ONK-140 and ONK-140М images.

#include "formats/image_ident.h"
#include "tools/samplegen/type_images.h"

namespace zel::tools::detail {

namespace {

using namespace std::chrono_literals;
using formats::LimiterType;

// "Введенные ограничения": the limits the operator entered (height, radius, slewing sector) and switches.
void writeLimits(ImageWriter& image, std::int32_t at, SampleRandom& random) {
  image.u16(at, random.between(150, 450));      // height, 0.1 m
  image.u16(at + 2, random.between(120, 280));  // radius, 0.1 m
  image.u16(at + 4, -random.between(0, 180));   // slewing sector, left, degrees
  image.u16(at + 6, random.between(0, 180));    // right
  image.u8(at + 8, random.between(0, 3) << 4 | 0x01);
  image.fill(at + 9, 2, 0);
}

// The readings that both record layouts keep in the same order, from `at` on (12 bytes).
void writeReadings(ImageWriter& image, std::int64_t at, const RecordState& s, SampleRandom& random) {
  image.u16(at, s.boomAngle);
  image.u8(at + 2, s.radius & 0xFF);
  image.u8(at + 3, s.radius >> 8 & 0x03);
  image.u16(at + 4, s.mass);
  image.u16(at + 6, s.capacity);
  image.u16(at + 8, s.boomLength);
  image.u16(at + 10, random.between(0, 900));  // wind speed, 0.01 m/s
  image.u8(at + 12, flagByte(s, random));
  image.u8(at + 13, s.working ? 0x11 : 0x10);
  image.u8(at + 14, (s.working ? 1 : 2) << 4 | 3);  // mode, outrigger set-up
  image.u8(at + 15, s.load > 0 ? 0x02 : 0x00);
  image.u8(at + 16, s.load);
  image.bcd8(at + 17, s.errorCode % 100);
}

// 22 bytes: minutes and hours, the readings (seconds in the high bits of byte 5), check byte 20, and
// byte 21, which marks the newest record with 0xFF.
void writeRecord140(ImageWriter& image, std::int64_t at, const Stamp& t, const RecordState& s, SampleRandom& random,
                    bool newest) {
  image.bcd8(at, t.minute);
  image.bcd8(at + 1, t.hour);
  writeReadings(image, at + 2, s, random);
  image.u8(at + 5, image.bytes()[static_cast<std::size_t>(at + 5)] | t.second << 2);
  image.u8(at + 21, newest ? 0xFF : 0x00);
}

// 24 bytes: a time stamp without a year, the readings, check byte 23.
void writeRecord140M(ImageWriter& image, std::int64_t at, const Stamp& t, const RecordState& s, SampleRandom& random) {
  image.bcd8(at, t.second);
  image.bcd8(at + 1, t.minute);
  image.bcd8(at + 2, t.hour);
  image.bcd8(at + 3, t.day);
  image.bcd8(at + 4, t.month);
  writeReadings(image, at + 5, s, random);
}

}  // namespace

SampleImage makeImage140(SampleRandom& random, const SampleIdentity& identity) {
  SampleImage sample = startImage(LimiterType::Onk140, random, identity);
  const formats::MemoryMap& map = formats::memoryMap(LimiterType::Onk140);
  ImageWriter image(sample.bytes);
  image.bcdDate(0, identity.installDate);
  writeLimits(image, 32, random);
  sealLongTermBlocks(image, map);

  const formats::RecordArea& area = map.operative.records;
  const std::int32_t newest = random.between(0, area.count - 1);
  sample.rings.operativeOldest = (newest + 1) % area.count;
  CraneOperation crane(random, ErrorCodes::Faults);
  SampleClock clock = clockBefore(identity.readDate, area.count, 40s);
  fillRing(image, random, area, sample.rings.operativeOldest, clock, 5s, 40s, [&](std::int64_t at, const Stamp& t) {
    writeRecord140(image, at, t, crane.next(), random, at == area.offsetOf(newest));
  });
  return sample;
}

SampleImage makeImage140M(SampleRandom& random, const SampleIdentity& identity) {
  SampleImage sample = startImage(LimiterType::Onk140M, random, identity);
  const formats::MemoryMap& map = formats::memoryMap(LimiterType::Onk140M);
  ImageWriter image(sample.bytes);
  image.bcdDate(264000, identity.installDate);
  writeLimits(image, 264032, random);
  image.bcdDate(formats::onk140m::kReadDate.offset, identity.readDate);
  image.u8(formats::onk140m::kVersionByte.offset, identity.versionByte);
  sealLongTermBlocks(image, map);

  // The newest record is the one with the latest time stamp.
  const formats::RecordArea& area = map.operative.records;
  sample.rings.operativeOldest = random.between(0, area.count - 1);
  CraneOperation crane(random, ErrorCodes::Faults);
  SampleClock clock = clockBefore(identity.readDate, area.count, 30s);
  fillRing(image, random, area, sample.rings.operativeOldest, clock, 5s, 30s,
           [&](std::int64_t at, const Stamp& t) { writeRecord140M(image, at, t, crane.next(), random); });
  return sample;
}

}  // namespace zel::tools::detail
