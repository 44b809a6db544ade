// ONK-160М images.

#include "formats/image_ident.h"
#include "tools/samplegen/type_images.h"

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

// The blocks "Общая масса поднятых грузов" each keep the total from their first byte on, 0.1 t in 24 bits:
// some thousand to some ten thousand tonnes.
void writeTotalMass(ImageWriter& image, SampleRandom& random) {
  const int total = random.between(20000, 900000);
  for (const formats::MapRow& row : formats::memoryMap(LimiterType::Onk160M).rows) {
    if (row.name != "Общая масса поднятых грузов") continue;
    image.u16(row.bank[0]->first, total & 0xFFFF);
    image.u8(row.bank[0]->first + 2, total >> 16);
  }
}

void writeLongTerm(ImageWriter& image, SampleRandom& random, const SampleIdentity& identity) {
  writeIdentification(image, identity);
  writeTotalMass(image, random);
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
