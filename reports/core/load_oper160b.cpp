// The ONK-160Б fixed report: the overload slots in storage order, the four count-prefixed tables of the
// coordinate protection, and the operative ring from its pointer pair (a pair that is not valid, or points
// outside the ring, starts it at record 0); six range writes, the gauge moved after each of the first five
// and before the last.

#include "formats/byte_view.h"
#include "formats/rings.h"
#include "reports/core/fixed_readers.h"
#include "reports/core/fixed_records.h"

namespace zel::reports {

namespace {

using automation::ValueArray;
using namespace fixed;

// A table of the coordinate protection: a 16-bit count, then up to `maximum` entries of two values.
struct CoordinateTable {
  std::int32_t count;
  std::int32_t maximum;
  std::string_view from;
  std::string_view to;
  int progressAfter;
};

constexpr CoordinateTable kCoordinateTables[] = {
    {262256, 40, "B14", "C53", 80},
    {262420, 40, "F14", "G53", 85},
    {262584, 20, "J14", "K33", 90},
    {262668, 20, "N14", "O33", 95},
};
constexpr std::int32_t kEntrySize = 4;

constexpr Column kEntryColumns[] = {{ColumnKind::Scaled, 0, 0, 0.01}, {ColumnKind::Scaled, 2, 1, 0.01}};

constexpr Column kOverloadColumns[] = {
    {ColumnKind::Scaled, 0, 1, 0.01},
    {ColumnKind::Scaled, 2, 2, 0.01},
    {ColumnKind::Byte, 4, 3},
};

constexpr Column kOperativeColumns[] = {
    {ColumnKind::Scaled, 2, 2, 0.01}, {ColumnKind::Scaled, 4, 3, 0.01},  {ColumnKind::Scaled, 10, 4, 0.01},
    {ColumnKind::Short, 12, 5},       {ColumnKind::Scaled, 14, 6, 0.01}, {ColumnKind::Byte, 24, 7},
    {ColumnKind::Scaled, 6, 8, 0.1},  {ColumnKind::Scaled, 0, 9, 0.1},   {ColumnKind::Flags, 0x11, 10},
    {ColumnKind::Flags, 0x10, 18},    {ColumnKind::Flags, 0x13, 26},     {ColumnKind::Flags, 0x12, 34},
    {ColumnKind::Flags, 0x15, 42},    {ColumnKind::Flags, 0x14, 50},     {ColumnKind::Flags, 0x17, 58},
    {ColumnKind::Flags, 0x16, 66},    {ColumnKind::Byte, 29, 74},        {ColumnKind::Byte, 28, 75},
};

// Column B of an operative record: a date for the record kinds 0x91 and 0xA0, a time of day for the others.
std::string dateOrTime(const Record& record) {
  const std::uint8_t kind = record.u8(31);
  return kind == 0x91 || kind == 0xA0 ? bcdDate(record, 0x19, 0x1A, 0x1B) : bcdTime(record, 0x1B, 0x1A, 0x19);
}

const formats::Ring& ring(formats::RingId id) { return *formats::findRing(formats::LimiterType::Onk160B, id); }

void loadOverloads(ReportContext& context) {
  const formats::Ring& slots = ring(formats::RingId::Overload);
  const auto rows = static_cast<std::size_t>(formats::slotsWithin(slots.records, context.data));
  claimTable(context, "A5", "D3204", rows, 4);
  useSheet(context, 2);
  const char separator = context.decimalSeparator;
  context.out.writeTable(
      "A5", "D3204",
      ringTable(context, slots, 0, rows, 4,
                [separator](ValueArray& values, const Record& record, std::int32_t row, std::int32_t) {
                  values.at(static_cast<std::size_t>(row), 0) = bcdDate(record, 5, 6, 7);
                  fillColumns(values, row, record, kOverloadColumns, separator);
                }));
  context.out.reportProgress(context.status, 75);
}

// A count above the table's maximum writes the table empty.
void loadCoordinateTable(ReportContext& context, const CoordinateTable& table) {
  ValueArray values = tableFor(context, table.from, table.to, static_cast<std::size_t>(table.maximum), 2);
  useSheet(context, 3);
  const std::int32_t count = formats::ByteView(context.data).u16(table.count);
  if (count <= table.maximum) {
    for (std::int32_t k = 0; k < count; ++k) {
      const Record entry(context.data, table.count + 2 + k * kEntrySize, kEntrySize);
      fillColumns(values, k, entry, kEntryColumns, context.decimalSeparator);
    }
  }
  context.out.writeCells(table.from, table.to, std::move(values));
  context.out.reportProgress(context.status, table.progressAfter);
}

void loadOperative(ReportContext& context) {
  const formats::Ring& operative = ring(formats::RingId::Operative);
  const auto rows = static_cast<std::size_t>(formats::slotsWithin(operative.records, context.data));
  claimTable(context, "A7", "BX7174", rows, 76);
  useSheet(context, 4);
  const std::int32_t start = formats::startSlot(operative, context.data);
  const char separator = context.decimalSeparator;
  auto table =
      ringTable(context, operative, start, rows, 76,
                [separator](ValueArray& values, const Record& record, std::int32_t row, std::int32_t tableRow) {
                  const auto r = static_cast<std::size_t>(row);
                  values.at(r, 0) = tableRow;
                  values.at(r, 1) = dateOrTime(record);
                  fillColumns(values, row, record, kOperativeColumns, separator);
                });
  context.out.reportProgress(context.status, 100);
  context.out.writeTable("A7", "BX7174", std::move(table));
}

}  // namespace

void loadOper160B(ReportContext& context) {
  loadOverloads(context);
  for (const CoordinateTable& table : kCoordinateTables) loadCoordinateTable(context, table);
  loadOperative(context);
}

}  // namespace zel::reports
