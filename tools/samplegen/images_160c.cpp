// ONK-160С images.

#include "formats/image_ident.h"
#include "tools/samplegen/type_images.h"

namespace zel::tools::detail {

namespace {

using namespace std::chrono_literals;
using formats::LimiterType;

void writeIdentification(ImageWriter& image, SampleRandom&, const SampleIdentity& id) {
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

// Recorders of version 33 keep the boom angle in whole degrees, the others in tenths of a degree.
constexpr int kWholeDegreesVersion = 33;

// 32 bytes in stored order: date and time, readings, flags (bit 3 of byte 20: working mode), error code.
void writeOperative(RecordContext& c, std::int64_t at, const Stamp& t, const Stamp*) {
  ImageWriter& image = c.image;
  SampleRandom& random = c.random;
  const RecordState s = c.crane.next();
  writeDateTime(image, at, t);
  image.u16(at + 6, s.radius * 10);
  image.u16(at + 8, s.mass * 10);
  image.u16(at + 10, s.capacity * 10);
  image.u16(at + 12, c.identity.versionByte == kWholeDegreesVersion ? s.boomAngle / 100 : s.boomAngle / 10);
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

void writeOverload(RecordContext& c, std::int64_t at, const Stamp& t, const Stamp*) {
  ImageWriter& image = c.image;
  SampleRandom& random = c.random;
  const Overload overload = randomOverload(random);
  image.u16(at, overload.massHundredths());
  image.u16(at + 2, overload.radius * 10);  // 0.01 m
  image.u8(at + 4, overload.load);
  image.bcdDate(at + 5, t);
  image.u8(at + 8, random.between(1, 4));
}

// КДС: the record of a sensor check.
void writeKds(RecordContext& c, std::int64_t at, const Stamp& t, const Stamp*) {
  c.image.u16(at, c.random.between(-250, 250));
  c.image.u8(at + 2, c.random.between(1, 12));
  writeDateTime(c.image, at + 3, t);
}

// The operative records in stored order every 10 to 60 seconds; an overload every few hours or days;
// a sensor check every few days.
constexpr RingRecipe kRings[] = {
    {formats::RingId::Operative, 10s, 60s, 0, 0h, writeOperative},
    {formats::RingId::Overload, 1h, 40h, 0, 0h, writeOverload},
    {formats::RingId::Kds, 24h, 240h, 0, 0h, writeKds},
};

}  // namespace

const TypeRecipe& recipe160C() {
  static constexpr TypeRecipe kRecipe{LimiterType::Onk160C, ErrorCodes::FaultsAndNotes, writeIdentification, kRings};
  return kRecipe;
}

}  // namespace zel::tools::detail
