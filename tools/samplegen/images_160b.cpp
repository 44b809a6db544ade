// ONK-160Б images.

#include <string>

#include "formats/codepage.h"
#include "formats/image_ident.h"
#include "tools/samplegen/type_images.h"

namespace zel::tools::detail {

namespace {

using namespace std::chrono_literals;
using formats::LimiterType;

// Byte 31 of an operative record: kDateRecord when bytes 25 to 27 hold day, month and year,
// kTimeRecord when they hold second, minute and hour.
constexpr std::uint8_t kDateRecord = 0xA0;
constexpr std::uint8_t kTimeRecord = 0x90;

// The recorder keeps Б as 0xA0 and П as 0xA8 in the crane brand.
std::string brandBytes(const std::string& brand) {
  std::string bytes = formats::utf8ToCp1251(brand);
  for (char& c : bytes) {
    // Windows-1251 puts Б at 0xC1 and П at 0xCF; every other byte is kept.
    if (static_cast<std::uint8_t>(c) == 0xC1) c = static_cast<char>(0xA0);
    if (static_cast<std::uint8_t>(c) == 0xCF) c = static_cast<char>(0xA8);
  }
  return bytes;
}

void writeIdentification(ImageWriter& image, const SampleIdentity& id) {
  using namespace formats::onk160b;
  image.u16(kCraneSerial.offset, static_cast<int>(id.craneSerial));
  image.u16(kCraneYear.offset, id.craneYear);
  image.u8(kVersionByte.offset, id.versionByte);
  image.u8(kCraneGroup.offset, id.craneGroup);
  const std::string brand = brandBytes(id.craneBrand);
  image.fill(kCraneBrand.offset, static_cast<int>(kCraneBrand.width), 0);
  // Copied byte by byte because the remapped bytes are already the stored form, while text()
  // expects UTF-8.
  for (std::size_t i = 0; i < brand.size() && i < kCraneBrand.width; ++i) {
    image.u8(kCraneBrand.offset + i, static_cast<std::uint8_t>(brand[i]));
  }
  image.text(kLimiterSerial.offset, kLimiterSerial.width, id.limiterSerial);
  image.bcdDate(kReadDate.offset, id.readDate);
}

// "Координатная защита": four tables, each a count and entries of two 16-bit values (0.01 units).
void writeCoordinateProtection(ImageWriter& image, formats::ByteRange block, SampleRandom& random) {
  struct Table {
    std::int32_t count;
    int most;
  };
  // Absolute offsets of each table's count; a table of n entries spans 2 + 4n bytes, so 40 entries
  // from 262256 end at 262417, before the next table at 262420.
  constexpr Table kTables[] = {{262256, 40}, {262420, 40}, {262584, 20}, {262668, 20}};
  // Clears all but the check byte, so entries beyond each drawn count stay zero.
  image.fill(block.first, block.size() - 1, 0);
  for (const Table& table : kTables) {
    const int count = random.between(0, table.most);
    image.u16(table.count, count);
    for (int k = 0; k < count; ++k) {
      image.u16(table.count + 2 + 4 * k, random.between(-18000, 18000));  // angle, 0.01 degree
      image.u16(table.count + 4 + 4 * k, random.between(300, 3000));      // radius, 0.01 m
    }
  }
}

// Mass in 0.01 t, radius in 0.01 m, load percent, then the record's date in BCD at bytes 5 to 7
// and 0xFF at byte 9.
void writeOverload(RecordContext& c, std::int64_t at, const Stamp& t, const Stamp*) {
  ImageWriter& image = c.image;
  SampleRandom& random = c.random;
  const Overload overload = randomOverload(random);
  // Capacity 109 (10.9 t) at load 120 gives 1308, i.e. 13.08 t.
  image.u16(at, overload.massHundredths());
  image.u16(at + 2, overload.radius * 10);  // 0.01 m
  image.u8(at + 4, overload.load);
  image.bcdDate(at + 5, t);
  image.u8(at + 9, 0xFF);
}

// 32 bytes; byte 30 is the check byte; byte 31, outside it, tells a date record from a time record. A date
// record starts every day.
void writeOperative(RecordContext& c, std::int64_t at, const Stamp& t, const Stamp* previous) {
  ImageWriter& image = c.image;
  SampleRandom& random = c.random;
  // Each record advances the crane by one step.
  const RecordState s = c.crane.next();
  // Only the day is compared, so the first record and the first one after midnight carry the date
  // instead of the time.
  const bool dateRecord = previous == nullptr || previous->day != t.day;
  image.u16(at, s.mass);
  image.u16(at + 2, s.radius * 10);
  image.u16(at + 4, s.boomLength);
  image.u16(at + 6, s.capacity);
  image.u16(at + 8, 0);
  image.u16(at + 10, s.boomAngle);
  image.u16(at + 12, random.between(-20, 20));
  image.u16(at + 14, random.between(0, 900));
  image.u8(at + 16, flagByte(s, random));
  image.u8(at + 17, 0x01);
  image.u8(at + 18, s.errorCode != 0 ? 0x02 : 0x00);
  image.u8(at + 19, s.working ? 0x40 : 0x00);
  image.u8(at + 20, s.load > 90 ? 0x01 : 0x00);
  image.u8(at + 21, 0);
  image.u16(at + 22, 0);
  image.u8(at + 24, s.load);
  if (dateRecord) {
    image.bcdDate(at + 25, t);
  } else {
    image.bcd8(at + 25, t.second);
    image.bcd8(at + 26, t.minute);
    image.bcd8(at + 27, t.hour);
  }
  // The full code, while byte 18 only tells whether there is one.
  image.u8(at + 28, s.errorCode);
  image.u8(at + 29, random.between(0, 7));
  image.u8(at + 31, dateRecord ? kDateRecord : kTimeRecord);
}

void writeLongTerm(ImageWriter& image, SampleRandom& random, const SampleIdentity& identity) {
  writeIdentification(image, identity);
  // Row 6 of the ONK-160Б map is the coordinate protection block; its bank-0 range is what
  // writeCoordinateProtection clears.
  writeCoordinateProtection(image, *formats::memoryMap(LimiterType::Onk160B).rows[6].bank[0], random);
}

// The operative records every 10 to 60 seconds; an overload every few hours or days, in stored order.
constexpr RingRecipe kRings[] = {
    {formats::RingId::Operative, 10s, 60s, 0, 0h, writeOperative},
    {formats::RingId::Overload, 1h, 30h, 0, 0h, writeOverload},
};

}  // namespace

const TypeRecipe& recipe160B() {
  // One static recipe, returned by reference on every call.
  static constexpr TypeRecipe kRecipe{LimiterType::Onk160B, ErrorCodes::Faults, writeLongTerm, kRings};
  return kRecipe;
}

}  // namespace zel::tools::detail
