// ONK-140 and ONK-140М images.

#include "formats/image_ident.h"
#include "tools/samplegen/type_images.h"
#include "tools/samplegen/working_life.h"

namespace zel::tools::detail {

namespace {

using namespace std::chrono_literals;
using formats::LimiterType;

// "Введенные ограничения" of an ONK-140М: the limits the operator entered (height, radius, slewing sector) and
// switches.
void writeLimits140M(ImageWriter& image, std::int32_t at, SampleRandom& random) {
  image.u16(at, random.between(150, 450));      // height, 0.1 m
  image.u16(at + 2, random.between(120, 280));  // radius, 0.1 m
  image.u16(at + 4, -random.between(0, 180));   // slewing sector, left, degrees
  image.u16(at + 6, random.between(0, 180));    // right
  image.u8(at + 8, random.between(0, 3) << 4 | 0x01);
  image.fill(at + 9, 2, 0);
}

// "Введенные ограничения" of an ONK-140: the slewing limits left and right (0.1 degree), the height of the boom
// head (0.01 m), the boom angle (0.1 degree) and the radius (0.01 m), and the flag byte that tells which of
// them the operator entered (bit 0 left, 1 right, 2 height and angle, 3 radius); two or more are.
void writeLimits140(ImageWriter& image, SampleRandom& random) {
  image.u16(32, -random.between(300, 1200));
  image.u16(34, random.between(300, 1200));
  image.u16(36, random.between(1500, 4500));
  image.u16(38, random.between(150, 800));
  image.u16(40, random.between(300, 2500));
  image.u8(42, random.between(0, 15) | (random.percent(50) ? 0x05 : 0x0A));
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

// 22 bytes: minutes and hours, the readings (seconds in the high bits of byte 5), check byte 20; byte 21
// carries the ring's mark.
void writeRecord140(RecordContext& c, std::int64_t at, const Stamp& t, const Stamp*) {
  c.image.bcd8(at, t.minute);
  c.image.bcd8(at + 1, t.hour);
  writeReadings(c.image, at + 2, c.crane.next(), c.random);
  c.image.u8(at + 5, c.image.bytes()[static_cast<std::size_t>(at + 5)] | t.second << 2);
}

// 24 bytes: the time stamp (bytes 0 to 4, the ring's), the readings, check byte 23.
void writeRecord140M(RecordContext& c, std::int64_t at, const Stamp&, const Stamp*) {
  writeReadings(c.image, at + 5, c.crane.next(), c.random);
}

// "Наработка крана" and "Рабочие циклы" of an ONK-140 (three-byte counts): the running time and the part of
// it under load in minutes, the lifts by load class (most of them light, few overloads) and the mass they
// lifted, in tonnes as 24.16 fixed point, all of a crane that has worked some years.
void writeCounters140(ImageWriter& image, SampleRandom& random) {
  const int hours = random.between(1500, 30000);
  const int loadedHours = hours * random.between(20, 45) / 100;
  image.u24(4, hours * 60 + random.between(0, 59));
  image.u24(7, loadedHours * 60 + random.between(0, 59));
  const int lifts = loadedHours * random.between(8, 20);
  constexpr int kShares[] = {30, 30, 24, 15, 1};  // percent: up to 25 %, to 50, to 75, to 100, above 100
  for (int i = 0; i < 5; ++i) image.u24(11 + 3 * i, lifts / 100 * kShares[i] + random.between(0, lifts / 200));
  image.u8(26, random.between(0, 255));
  image.u8(27, random.between(0, 255));
  image.u24(28, lifts * random.between(15, 40) / 10);
}

// An ONK-140 recorder keeps its installation date month first: month, day, year, each in BCD.
void writeLongTerm140(ImageWriter& image, SampleRandom& random, const SampleIdentity& identity) {
  image.bcd8(0, identity.installDate.month);
  image.bcd8(1, identity.installDate.day);
  image.bcd8(2, identity.installDate.year % 100);
  writeCounters140(image, random);
  writeLimits140(image, random);
}

// "Наработка крана" and "Рабочие циклы" of an ONK-140М (16-bit counts): the running time and the part of it
// under load in minutes, some hundred hours as the counts hold at most 65535 minutes, and the lifts by load
// class.
void writeCounters140M(ImageWriter& image, SampleRandom& random) {
  const int minutes = random.between(300, 1050) * 60 + random.between(0, 59);
  const int loadedMinutes = minutes * random.between(20, 45) / 100;
  writeCounters(image, blockStart(LimiterType::Onk140M, "Наработка крана"), std::vector{minutes, loadedMinutes});
  writeCounters(image, blockStart(LimiterType::Onk140M, "Рабочие циклы"),
                cyclesByLoad(loadedMinutes / 60 * random.between(8, 20), kSixLoadClasses, random));
}

void writeLongTerm140M(ImageWriter& image, SampleRandom& random, const SampleIdentity& identity) {
  image.bcdDate(264000, identity.installDate);
  writeCounters140M(image, random);
  writeLimits140M(image, 264032, random);
  image.bcdDate(formats::onk140m::kReadDate.offset, identity.readDate);
  image.u8(formats::onk140m::kVersionByte.offset, identity.versionByte);
}

// Records every 5 to 40 seconds while the crane works; pauses of a shift or a weekend between.
constexpr RingRecipe kRings140[] = {{formats::RingId::Operative, 5s, 40s, 40, 60h, writeRecord140}};
// Half a year of work, so that the stamps reach back over a new year.
constexpr RingRecipe kRings140M[] = {{formats::RingId::Operative, 5s, 30s, 60, 40h, writeRecord140M}};

}  // namespace

const TypeRecipe& recipe140() {
  static constexpr TypeRecipe kRecipe{LimiterType::Onk140, ErrorCodes::Faults, writeLongTerm140, kRings140};
  return kRecipe;
}

const TypeRecipe& recipe140M() {
  static constexpr TypeRecipe kRecipe{LimiterType::Onk140M, ErrorCodes::Faults, writeLongTerm140M, kRings140M};
  return kRecipe;
}

}  // namespace zel::tools::detail
