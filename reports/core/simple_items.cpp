#include "reports/core/simple_items.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "formats/byte_view.h"
#include "formats/codepage.h"
#include "formats/passport.h"
#include "reports/core/cell_budget.h"
#include "reports/core/fixed_records.h"
#include "reports/core/renderings.h"

namespace zel::reports {

namespace {

using automation::Value;

// The fields of a simple item's line.
enum ItemField : int {
  kOffset = 1,
  kCopyOffset = 2,
  kWidth = 4,
  kScale = 5,
  kSheet = 6,
  kFirstCell = 7,
  kLastCell = 8,
  kPrefix = 9,
  kSeparator = 10,
  kSuffix = 11,
};

using Buffer = std::array<std::uint8_t, 50>;  // the largest buffer of any item; unread bytes stay 0

// How the bytes of a numeric item read as a number. Each of these numbers is exact in a double, so one
// comparison of doubles compares signed, unsigned and floating-point values alike, and a NaN never
// compares greater.
enum class Number { None, Signed32, Unsigned16, Signed16, Unsigned32, Single };

double numberOf(Number number, const Buffer& bytes) {
  const std::uint32_t raw = formats::ByteView(bytes).u32(0);
  switch (number) {
    case Number::Signed32: return static_cast<std::int32_t>(raw);
    case Number::Unsigned16: return static_cast<std::uint16_t>(raw);
    case Number::Signed16: return static_cast<std::int16_t>(raw);
    case Number::Unsigned32: return raw;
    case Number::Single: return std::bit_cast<float>(raw);
    case Number::None: break;
  }
  return 0;
}

// What an item does with its second copy (field 2).
enum class Copy {
  None,       // has none; field 2 is not read
  Compare,    // the copy replaces the value when it is greater
  FieldOnly,  // field 2 is read, but the copy plays no part
};

// One item line being read.
struct Item {
  ReportContext& context;
  int line;
  int width = 0;
  Buffer bytes{};
  double number = 0;  // numeric items: the value after the second-copy rule

  const std::string& text(int field) const { return context.desc.field(line, field); }
  std::int32_t integer(int field) const { return context.desc.integerField(line, field); }

  void refuseLongText(int field, std::size_t length) const { reports::refuseLongText(line, field, length); }
  // The prefix, `body` and the suffix; a text too long for a cell is refused before it is made, at the
  // field that makes it too long: the prefix, `bodyField` for the body, or the suffix.
  std::string framed(const std::string& body, int bodyField = kPrefix) const {
    const std::string& prefix = text(kPrefix);
    const std::string& suffix = text(kSuffix);
    std::size_t length = automation::cellTextLength(prefix);
    refuseLongText(kPrefix, length);
    length += automation::cellTextLength(body);
    refuseLongText(bodyField, length);
    refuseLongText(kSuffix, length + automation::cellTextLength(suffix));
    return prefix + body + suffix;
  }
};

struct ItemKind {
  int widest;  // the widest width that fits the item's buffer
  Number number;
  Copy copy;
  Value (*render)(const Item& item);
};

Value renderScaled(const Item& item) {
  if (item.text(kScale) == "1") return item.framed(std::to_string(static_cast<std::int64_t>(item.number)));
  const double factor = item.context.desc.decimalField(item.line, kScale);
  return static_cast<double>(static_cast<float>(item.number * factor));
}

Value renderTime(const Item& item) {
  const auto factor = static_cast<std::uint32_t>(item.integer(kScale));
  const std::uint32_t seconds = static_cast<std::uint32_t>(item.number) * factor;
  const std::uint32_t h = seconds / 3600;
  const std::uint32_t m = seconds / 60 - h * 60;
  const std::uint32_t s = seconds - h * 3600 - m * 60;
  return item.framed(std::to_string(h) + ":" + twoDigitText(m) + ":" + twoDigitText(s));
}

Value renderChar(const Item& item) {
  const auto end = std::find(item.bytes.begin(), item.bytes.end(), std::uint8_t{0});
  const std::string bytes(item.bytes.begin(), end);
  return item.framed(formats::cp1251ToUtf8(bytes));
}

std::string decimalByte(std::uint8_t byte) { return decimalText(byte); }

// The bytes last first, each followed by the separator.
template <std::string (*RenderByte)(std::uint8_t)>
Value renderBytes(const Item& item) {
  std::string text;
  if (item.width > 0) {
    const std::string& separator = item.text(kSeparator);
    item.refuseLongText(kSeparator, static_cast<std::size_t>(item.width) * automation::cellTextLength(separator));
    for (int i = item.width - 1; i >= 0; --i) text += RenderByte(item.bytes[static_cast<std::size_t>(i)]) + separator;
  }
  return item.framed(text, kSeparator);
}

// A clock chip's packed time and date: hour, minute, day, month and year, each byte a tens digit (under
// its mask) and a units digit.
std::string clockChipDate(const Buffer& b) {
  std::string text = maskedBcdText(b[1], 0x30) + ":" + maskedBcdText(b[0], 0x70) + " " + maskedBcdText(b[2], 0x30) +
                     "." + maskedBcdText(b[3], 0x10) + ".20" + maskedBcdText(b[4], 0xF0);
  return text == "00:00 00.00.2000" ? std::string() : text;
}

Value renderData(const Item& item) {
  const Buffer& b = item.bytes;
  const auto type = formats::limiterTypeFromText(item.context.typeText);
  std::string text;
  if (type == formats::LimiterType::Onk160B || type == formats::LimiterType::Onk160C) {
    text = hexText(b[0]) + "." + hexText(b[1]) + "." + hexText(b[2]);
  } else if (type == formats::LimiterType::Onk140) {
    text = clockChipDate(b);
  } else {
    text =
        hexText(b[1]) + "." + hexText(b[0]) + "." + (item.width == 4 ? hexText(b[3]) + hexText(b[2]) : hexText(b[2]));
  }
  return item.framed(text);
}

Value renderFloat(const Item& item) {
  return item.framed(generalFloatText(item.number, item.context.decimalSeparator));
}

// The ONK-140 keeps its "Float" values as unsigned 24.16 fixed-point numbers: the integer part in bytes
// 4, 3 and 2, the fraction in bytes 1 and 0. Its text has neither prefix nor suffix, yet both fields
// must be there.
Value renderFixedPoint(const Item& item) {
  item.text(kPrefix);
  item.text(kSuffix);
  return generalFloatText(formats::ByteView(item.bytes).fixed2416(0), item.context.decimalSeparator);
}

enum class Kind { Int, UShortInt, ShortInt, Char, UChar, Hex, Time, Data, Float, FixedPoint140, Count };

constexpr ItemKind kKinds[] = {
    {4, Number::Signed32, Copy::Compare, renderScaled},        // Int
    {2, Number::Unsigned16, Copy::Compare, renderScaled},      // UShortInt
    {2, Number::Signed16, Copy::Compare, renderScaled},        // ShortInt
    {49, Number::None, Copy::None, renderChar},                // Char: a zero byte always ends the text
    {50, Number::None, Copy::None, renderBytes<decimalByte>},  // UChar
    {50, Number::None, Copy::None, renderBytes<hexText>},      // Hex
    {4, Number::Unsigned32, Copy::Compare, renderTime},        // Time
    {6, Number::None, Copy::None, renderData},                 // Data
    {4, Number::Single, Copy::Compare, renderFloat},           // Float
    {5, Number::None, Copy::FieldOnly, renderFixedPoint},      // Float on ONK-140
};
static_assert(std::size(kKinds) == static_cast<std::size_t>(Kind::Count));

// A field that names a place in the data file: 0 or more.
std::int32_t fileOffset(const Item& item, int field) {
  const std::int32_t offset = item.integer(field);
  if (offset < 0) throw DescriptionError(item.line, field, "отрицательное смещение " + std::to_string(offset));
  return offset;
}

// `width` bytes of the data file from `offset`; the bytes past its end stay 0.
Buffer readBuffer(const ReportContext& context, std::int64_t offset, int width) {
  return formats::ByteView(context.data).copied<std::tuple_size_v<Buffer>>(offset, width);
}

void readItem(ReportContext& context, Kind kindName) {
  const ItemKind& kind = kKinds[static_cast<std::size_t>(kindName)];
  const ReportDescription& desc = context.desc;
  const int line = context.lineIndex;
  for (const int field : {kFirstCell, kLastCell, kSheet}) {
    if (desc.field(line, field).empty()) return;
  }
  Item item{context, line};
  if (desc.integerField(line, kOffset) >= std::ssize(context.data)) return;
  const std::int32_t offset = fileOffset(item, kOffset);
  const std::int32_t copyOffset = kind.copy == Copy::None ? 0 : fileOffset(item, kCopyOffset);
  item.width = item.integer(kWidth);
  if (item.width < 0 || item.width > kind.widest) {
    throw DescriptionError(
        line, kWidth, "ширина " + std::to_string(item.width) + " вне пределов от 0 до " + std::to_string(kind.widest));
  }
  item.bytes = readBuffer(context, offset, item.width);
  if (kind.number != Number::None) {
    item.number = numberOf(kind.number, item.bytes);
    if (kind.copy == Copy::Compare && copyOffset != 0) {
      const double copy = numberOf(kind.number, readBuffer(context, copyOffset, item.width));
      if (copy > item.number) item.number = copy;
    }
  }
  Value value = kind.render(item);

  const std::string* text = value.text();
  claimRange(context, line, kFirstCell, desc.field(line, kFirstCell), desc.field(line, kLastCell), 0,
             text ? std::ssize(*text) : 0);
  fixed::useSheet(context, desc.integerField(line, kSheet));
  context.out.writeCell(desc.field(line, kFirstCell), desc.field(line, kLastCell), std::move(value));
  ++context.lineIndex;
}

}  // namespace

void ReadInt(ReportContext& context) { readItem(context, Kind::Int); }
void ReadUShortInt(ReportContext& context) { readItem(context, Kind::UShortInt); }
void ReadShortInt(ReportContext& context) { readItem(context, Kind::ShortInt); }
void ReadChar(ReportContext& context) { readItem(context, Kind::Char); }
void ReadUChar(ReportContext& context) { readItem(context, Kind::UChar); }
void ReadHex(ReportContext& context) { readItem(context, Kind::Hex); }
void ReadTime(ReportContext& context) { readItem(context, Kind::Time); }
void ReadData(ReportContext& context) { readItem(context, Kind::Data); }
void ReadFloat(ReportContext& context) {
  const bool onk140 = formats::limiterTypeFromText(context.typeText) == formats::LimiterType::Onk140;
  readItem(context, onk140 ? Kind::FixedPoint140 : Kind::Float);
}

}  // namespace zel::reports
