#include "reports/core/ring_table.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/checksum.h"
#include "formats/rings.h"
#include "reports/core/cell_budget.h"
#include "reports/core/fixed_records.h"
#include "reports/core/renderings.h"

namespace zel::reports {

namespace {

using automation::Value;
using automation::ValueArray;

// The fields of the header line.
enum HeaderField : int {
  kPointerOffset = 1,
  kColumnCount = 2,  // B
  kPointerWidth = 4,
  kRecordCount = 5,  // A
  kSheet = 6,
  kFirstCell = 7,
  kLastCell = 8,
  kRecordSize = 9,    // D
  kChecksumEnd = 10,  // E
  kFirstRecord = 11,  // C
};

// The fields of a column line.
enum ColumnField : int {
  kValueOffset = 1,
  kColumnWord = 3,
  kValueWidth = 4,
  kScaleOrBit = 5,
  kBitText = 6,
  kTarget = 7,
};

constexpr int kRecordBuffer = fixed::Record::kMaxSize;  // a record is read into a buffer of this size
// A worksheet's size: a table that does not fit one cannot be written.
constexpr std::int32_t kSheetRows = 1048576;
constexpr std::int32_t kSheetColumns = 16384;

enum class Rendering { Int, DataTime, Bin, None };

struct Column {
  std::int32_t offset = 0;  // of the value within the record
  Rendering rendering = Rendering::None;
  std::int32_t width = 0;
  double scale = 1;     // "CycleInt"
  int bit = 0;          // "CycleBin": from 0, the least significant bit
  int bitValue = 0;     // "CycleBin": the bit value that shows the bit text
  std::string bitText;  // "CycleBin"
  std::int32_t target = 0;
};

struct RingLine {
  const ReportDescription& desc;
  int line;

  std::int32_t integer(int field) const { return desc.integerField(line, field); }
  // An integer field that must lie within `low` to `high`; `what` names it in the error.
  std::int32_t within(int field, std::int32_t low, std::int32_t high, const char* what) const {
    const std::int32_t value = integer(field);
    if (value < low || value > high) {
      throw DescriptionError(line, field,
                             std::string(what) + " " + std::to_string(value) + " вне пределов от " +
                                 std::to_string(low) + " до " + std::to_string(high));
    }
    return value;
  }
};

constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();

Column readColumn(const RingLine& l, std::int32_t columns) {
  Column column;
  column.offset = l.within(kValueOffset, 0, kLargest, "смещение значения");
  const std::string& word = l.desc.field(l.line, kColumnWord);
  column.rendering = word == "CycleInt"        ? Rendering::Int
                     : word == "CycleDataTime" ? Rendering::DataTime
                     : word == "CycleBin"      ? Rendering::Bin
                                               : Rendering::None;
  const std::int32_t width = l.integer(kValueWidth);
  const double scale = l.desc.decimalField(l.line, kScaleOrBit);
  column.target = l.within(kTarget, 0, columns, "целевой столбец");
  column.bitText = l.desc.field(l.line, kBitText);
  const auto refuseWidth = [&](std::int32_t widest) {
    if (width < 0 || width > widest) {
      throw DescriptionError(l.line, kValueWidth,
                             "ширина " + std::to_string(width) + " вне пределов от 0 до " + std::to_string(widest));
    }
    column.width = width;
  };
  switch (column.rendering) {
    case Rendering::Int:
      refuseWidth(4);
      column.scale = scale;
      break;
    case Rendering::DataTime: refuseWidth(6); break;
    case Rendering::Bin:
      refuseLongText(l.line, kBitText, automation::cellTextLength(column.bitText));
      if (!(scale >= 1 && scale <= 8 && scale == std::floor(scale))) {
        throw DescriptionError(l.line, kScaleOrBit,
                               "номер бита " + l.desc.field(l.line, kScaleOrBit) + " не целое число от 1 до 8");
      }
      column.bit = static_cast<int>(scale) - 1;
      column.bitValue = l.within(kBitText, 0, 255, "текст бита");
      break;
    case Rendering::None: break;
  }
  return column;
}

// The most bytes of text that a column puts into a cell.
std::int64_t widestText(const Column& column) {
  switch (column.rendering) {
    case Rendering::Int:
    case Rendering::DataTime: return kRenderedTextBytes;
    case Rendering::Bin: return std::ssize(column.bitText);
    case Rendering::None: break;
  }
  return 0;
}

// The value of a column; an empty value (a bit that does not show its text, an empty bit text, an unknown
// word) empties its cell.
Value renderColumn(const Column& column, std::span<const std::uint8_t> data, std::int64_t at, char separator) {
  switch (column.rendering) {
    case Rendering::Int: {
      const fixed::Record value(data, at, column.width);
      return generalFloatValue(static_cast<std::int32_t>(value.u32(0)) * column.scale, separator);
    }
    case Rendering::DataTime: {
      const fixed::Record d(data, at, column.width);
      std::string text = fixed::bcdDate(d, 0, 1, 2);
      if (column.width == 6) text.append(" ").append(fixed::bcdTime(d, 5, 4, 3));
      return Value(std::move(text));
    }
    case Rendering::Bin: {
      const fixed::Record b(data, at, 1);
      if ((b.u8(0) >> column.bit & 1) != column.bitValue || column.bitText.empty()) return Value();
      return Value(column.bitText);
    }
    case Rendering::None: break;
  }
  return Value();
}

}  // namespace

void ReadAddrCycle(ReportContext& context) {
  const ReportDescription& desc = context.desc;
  const RingLine header{desc, context.lineIndex};
  const std::int32_t records = header.within(kRecordCount, 0, kSheetRows - 1, "число записей");
  const std::int32_t columns = header.within(kColumnCount, 0, kSheetColumns - 1, "число столбцов");
  const std::string& firstCell = desc.field(header.line, kFirstCell);
  const std::string& lastCell = desc.field(header.line, kLastCell);
  const std::int32_t sheet = header.integer(kSheet);
  fixed::useSheet(context, sheet);
  const std::int32_t first = header.within(kFirstRecord, 0, kLargest, "смещение первой записи");
  const std::int32_t size = header.within(kRecordSize, 0, kRecordBuffer, "размер записи");
  const std::int32_t checksumEnd =
      header.within(kChecksumEnd, 0, kRecordBuffer - 1, "последний байт контрольной суммы");
  const std::int32_t pointerAt = header.within(kPointerOffset, 0, kLargest, "смещение указателя");
  const std::int32_t pointerWidth = header.integer(kPointerWidth);
  // A pair that fails the complement test or points outside the ring starts the table at record 0.
  std::int32_t start = 0;
  if (pointerWidth == 4 || pointerWidth == 8) {
    if (size == 0) throw DescriptionError(header.line, kRecordSize, "размер записи 0 при указателе кольца");
    start = formats::pairedSlot(formats::PointerPair{pointerAt, pointerWidth / 2},
                                formats::RecordArea{first, size, records, checksumEnd + 1}, context.data);
  }

  std::vector<Column> descriptors;
  descriptors.reserve(static_cast<std::size_t>(columns));
  for (std::int32_t k = 0; k < columns; ++k) descriptors.push_back(readColumn({desc, header.line + 1 + k}, columns));

  std::int64_t rowText = 0;
  for (const Column& column : descriptors) rowText += widestText(column);
  claimRange(context, header.line, kFirstCell, firstCell, lastCell, (std::int64_t{records} + 1) * (columns + 1),
             records * rowText);
  // Rows for the records that the data holds: the others cannot be good, and their rows stay empty.
  const formats::RecordArea area{first, size, records, checksumEnd + 1};
  const std::int32_t slots = formats::slotsWithin(area, context.data);
  const auto recordAt = [first, size](std::int32_t i) { return first + std::int64_t{i} * size; };
  std::vector<std::int32_t> good;
  formats::visitRing(
      slots, start,
      [&](std::int32_t i) {
        return formats::blockChecksumGood(fixed::Record(context.data, recordAt(i), size).first(checksumEnd + 1));
      },
      [&](std::int32_t i, std::int32_t) { good.push_back(i); });
  auto columnsRead = std::make_shared<const std::vector<Column>>(std::move(descriptors));
  const char separator = context.decimalSeparator;
  const auto fillRow = [columnsRead, recordAt, separator](ValueArray& window, std::span<const std::uint8_t> data,
                                                          std::int32_t i, std::int32_t row, std::int32_t) {
    for (const Column& column : *columnsRead) {
      // An empty value empties the cell, also one that an earlier column with the same target filled.
      window.at(static_cast<std::size_t>(row), static_cast<std::size_t>(column.target)) =
          renderColumn(column, data, recordAt(i) + column.offset, separator);
    }
  };
  context.out.writeTable(firstCell, lastCell,
                         fixed::slotTable(context.data, std::move(good), static_cast<std::size_t>(slots) + 1,
                                          static_cast<std::size_t>(columns) + 1, fillRow));
  context.lineIndex = header.line + 1 + columns;
}

}  // namespace zel::reports
