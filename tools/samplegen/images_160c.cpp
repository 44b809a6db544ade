// ONK-160С images.

#include "formats/image_ident.h"
#include "tools/samplegen/type_images.h"

namespace zel::tools::detail {

namespace {

using namespace std::chrono_literals;
using formats::LimiterType;
using formats::RecordArea;

// The ring pointers are offsets counted from the start of bank 0; three copies of each.
constexpr std::int32_t kBank0 = 232320;
constexpr std::int32_t kOverloadPointers = 234077;
constexpr std::int32_t kKdsPointers = 234083;
constexpr RecordArea kKdsRing{260344, 10, 150, 10};

void writeIdentification(ImageWriter& image, const SampleIdentity& id) {
  using namespace formats::onk160c;
  image.text(kLimiterSerial.offset, kLimiterSerial.width, id.limiterSerial);
  image.u8(kModelNumber.offset, id.modelNumber);
  image.u8(kVersionByte.offset, id.versionByte);
  image.u16(kCraneSerial.offset, static_cast<int>(id.craneSerial));
  image.u16(kCraneYear.offset, id.craneYear);
  image.u8(kCraneGroup.offset, id.craneGroup);
  image.text(kCraneBrand.offset, kCraneBrand.width, id.craneBrand);
  image.bcdDate(kReadDate.offset, id.readDate);
  image.text(kCraneMaker.offset, kCraneMaker.width, id.craneMaker);
}

// 32 bytes in stored order: date and time, readings, flags (bit 3 of byte 20: working mode), error code.
void writeOperative(ImageWriter& image, std::int64_t at, const Stamp& t, const RecordState& s, SampleRandom& random) {
  writeDateTime(image, at, t);
  image.u16(at + 6, s.radius * 10);
  image.u16(at + 8, s.mass * 10);
  image.u16(at + 10, s.capacity * 10);
  image.u16(at + 12, s.boomAngle / 10);
  image.u16(at + 14, s.boomLength);
  image.u16(at + 16, random.between(0, 60));    // wind, 0.1 m/s
  image.u16(at + 18, random.between(-30, 30));  // tilt, 0.1 degree
  image.u8(at + 20, (flagByte(s, random) & 0xF7) | (s.working ? 0x08 : 0));
  image.u8(at + 21, random.between(0, 3));
  image.u8(at + 22, 1);
  image.u8(at + 23, 0);
  image.u8(at + 24, s.load);
  for (int i = 25; i < 30; ++i) image.u8(at + i, flagByte(s, random) >> (i - 25));
  image.u8(at + 30, s.errorCode);
}

void writeOverload(ImageWriter& image, std::int64_t at, const Stamp& t, SampleRandom& random) {
  const int load = random.between(101, 135);
  const int capacity = random.between(40, 250);
  image.u16(at, capacity * load / 10);           // mass, 0.01 t
  image.u16(at + 2, random.between(350, 2800));  // radius, 0.01 m
  image.u8(at + 4, load);
  image.bcdDate(at + 5, t);
  image.u8(at + 8, random.between(1, 4));
}

// КДС: the record of a sensor check.
void writeKds(ImageWriter& image, std::int64_t at, const Stamp& t, SampleRandom& random) {
  image.u16(at, random.between(-250, 250));
  image.u8(at + 2, random.between(1, 12));
  image.bcdDate(at + 3, t);
  image.bcd8(at + 6, t.second);
  image.bcd8(at + 7, t.minute);
  image.bcd8(at + 8, t.hour);
}

void writePointerCopies(ImageWriter& image, std::int32_t at, const RecordArea& ring, std::int32_t slot) {
  for (int copy = 0; copy < 3; ++copy) image.u16(at + 2 * copy, ring.offsetOf(slot) - kBank0);
}

}  // namespace

SampleImage makeImage160C(SampleRandom& random, const SampleIdentity& identity) {
  SampleImage sample = startImage(LimiterType::Onk160C, random, identity);
  const formats::MemoryMap& map = formats::memoryMap(LimiterType::Onk160C);
  ImageWriter image(sample.bytes);
  writeIdentification(image, identity);
  sealLongTermBlocks(image, map);

  const RecordArea& operative = map.operative.records;
  CraneOperation crane(random, ErrorCodes::FaultsAndNotes);
  SampleClock clock = clockBefore(identity.readDate, operative.count, 60s);
  fillRing(image, random, operative, 0, clock, 10s, 60s,
           [&](std::int64_t at, const Stamp& t) { writeOperative(image, at, t, crane.next(), random); });

  const RecordArea& overload = *map.overload;
  sample.rings.overloadOldest = random.between(0, overload.count - 1);
  writePointerCopies(image, kOverloadPointers, overload, *sample.rings.overloadOldest);
  clock = clockBefore(identity.readDate, overload.count, 40h);
  fillRing(image, random, overload, *sample.rings.overloadOldest, clock, 1h, 40h,
           [&](std::int64_t at, const Stamp& t) { writeOverload(image, at, t, random); });

  sample.rings.kdsOldest = random.between(0, kKdsRing.count - 1);
  writePointerCopies(image, kKdsPointers, kKdsRing, *sample.rings.kdsOldest);
  clock = clockBefore(identity.readDate, kKdsRing.count, 240h);
  fillRing(image, random, kKdsRing, *sample.rings.kdsOldest, clock, 24h, 240h,
           [&](std::int64_t at, const Stamp& t) { writeKds(image, at, t, random); });
  return sample;
}

}  // namespace zel::tools::detail
