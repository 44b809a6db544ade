// ONK-160М images.

#include "formats/image_ident.h"
#include "tools/samplegen/type_images.h"
#include "tools/samplegen/working_life.h"

namespace zel::tools::detail {

namespace {

using namespace std::chrono_literals;
using formats::LimiterType;

void writeIdentification(ImageWriter& image, const SampleIdentity& id) {
  using namespace formats::onk160m;
  image.bcdNumber(kCraneSerial.offset, id.craneSerial, 8);
  image.bcdNumber(kCraneYear.offset, id.craneYear, 4);
  image.u8(kCraneGroup.offset, id.craneGroup);
  image.bcdNumber(kLimiterSerial.offset, std::stoll(id.limiterSerial), 8);
  image.bcd8(kReadDate.offset, id.readDate.month);
  image.bcd8(kReadDate.offset + 1, id.readDate.day);
  image.bcd8(kReadDate.offset + 2, id.readDate.year % 100);
  image.u8(kVersionByte.offset, id.versionByte);
}

// Thirteen load classes from the lightest up, per mille of the cycles: most lifts are light, few come close to
// the rated load.
constexpr int kThirteenLoadClasses[] = {250, 200, 150, 110, 80, 60, 50, 40, 30, 18, 8, 3, 1};

// The counts of a crane of some thousand engine hours (in 0.1 h): the cycles of the main hoist and the fewer
// of the second by load class; the minutes of lifting, lowering, boom up and down, telescoping out and in,
// slewing and travel; and the mass lifted in all, 0.1 t in 24 bits at the start of both blocks "Общая масса
// поднятых грузов", some tonnes a cycle.
void writeWorkingLife(ImageWriter& image, SampleRandom& random) {
  const int hours = random.between(1000, 4000);
  const int mainHoist = hours * random.between(4, 12);
  const int secondHoist = mainHoist * random.between(5, 30) / 100;
  writeCounters(image, blockStart(LimiterType::Onk160M, "Циклы нагружения №1"),
                cyclesByLoad(mainHoist, kThirteenLoadClasses, random));
  writeCounters(image, blockStart(LimiterType::Onk160M, "Циклы нагружения №2"),
                cyclesByLoad(secondHoist, kThirteenLoadClasses, random));
  constexpr int kMechanisms[] = {100, 90, 30, 30, 20, 20, 120, 10};
  writeCounters(image, blockStart(LimiterType::Onk160M, "Время работы механизмов"),
                mechanismMinutes(hours, kMechanisms, random));
  image.u16(blockStart(LimiterType::Onk160M, "Наработка в моточасах"), hours * 10 + random.between(0, 9));
  const int totalMass = (mainHoist + secondHoist) * random.between(10, 30);
  for (const formats::MapRow& row : formats::memoryMap(LimiterType::Onk160M).rows) {
    if (row.name == "Общая масса поднятых грузов") image.u24(row.bank[0]->first, totalMass);
  }
}

void writeLongTerm(ImageWriter& image, SampleRandom& random, const SampleIdentity& identity) {
  writeIdentification(image, identity);
  writeWorkingLife(image, random);
}

// 18 bytes; byte 16 is the check byte, byte 17 lies outside it.
void writeOverload(RecordContext& c, std::int64_t at, const Stamp& t, const Stamp*) {
  ImageWriter& image = c.image;
  SampleRandom& random = c.random;
  const Overload overload = randomOverload(random);
  writeDateTime(image, at, t);
  image.u16(at + 6, overload.massHundredths() / 10);  // 0.1 t
  image.u16(at + 8, overload.capacity);
  image.u16(at + 10, overload.radius);
  image.u8(at + 12, overload.load);
  image.u8(at + 13, random.between(1, 4));
  image.fill(at + 14, 2, 0);
  image.u8(at + 17, 0xFF);
}

// 32 bytes; byte 30 is the check byte, byte 31 lies outside it.
void writeOperative(RecordContext& c, std::int64_t at, const Stamp& t, const Stamp*) {
  ImageWriter& image = c.image;
  SampleRandom& random = c.random;
  const RecordState s = c.crane.next();
  writeDateTime(image, at, t);
  image.u16(at + 6, s.radius);
  image.u16(at + 8, s.mass);
  image.u16(at + 10, s.capacity);
  image.u16(at + 12, s.boomLength);
  image.u16(at + 14, s.boomAngle);
  image.u16(at + 16, random.between(0, 60));
  image.u8(at + 18, flagByte(s, random));
  image.u8(at + 19, s.working ? 0x01 : 0x00);
  image.u16(at + 20, random.between(-30, 30));
  image.u8(at + 22, s.load);
  image.u8(at + 23, random.between(0, 3));
  image.u8(at + 24, s.errorCode);
  image.fill(at + 25, 5, 0);
  image.u8(at + 31, 0x90);
}

// An overload every day or few weeks; the operative records every 10 to 60 seconds.
constexpr RingRecipe kRings[] = {
    {formats::RingId::Operative, 10s, 60s, 0, 0h, writeOperative},
    {formats::RingId::Overload, 20h, 400h, 0, 0h, writeOverload},
};

}  // namespace

const TypeRecipe& recipe160M() {
  static constexpr TypeRecipe kRecipe{LimiterType::Onk160M, ErrorCodes::Faults, writeLongTerm, kRings};
  return kRecipe;
}

}  // namespace zel::tools::detail
