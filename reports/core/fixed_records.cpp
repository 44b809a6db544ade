/*
 * These are the helpers that the fixed readers share: they switch the output sheet, claim tables
 * from the cell budget, collect the slots of a ring's good records, and render record bytes into
 * table cells. tableFor claims before it allocates, so an oversized table fails before it takes
 * memory. claimTable makes the same claim for tables that are built later as sources.
 */
#include "reports/core/fixed_records.h"

#include "reports/core/cell_budget.h"
#include "reports/core/renderings.h"

namespace zel::reports::fixed {

void useSheet(ReportContext& context, std::int32_t sheet) {
  // The output's selectSheet is called only when the sheet actually changes.
  if (context.sheetIndex == sheet) return;
  context.sheetIndex = sheet;
  context.out.selectSheet(sheet);
}

automation::ValueArray tableFor(ReportContext& context, std::string_view from, std::string_view to, std::size_t rows,
                                std::size_t columns) {
  claimTable(context, from, to, rows, columns);
  return automation::ValueArray(rows, columns);
}

void claimTable(ReportContext& context, std::string_view from, std::string_view to, std::size_t rows,
                std::size_t columns) {
  // Each cell is charged kRenderedTextBytes, the most any rendered number, date or time takes.
  // Field −1 marks the range as the reader's own, not a field of the line.
  const auto cells = static_cast<std::int64_t>(rows * columns);
  claimRange(context, context.lineIndex, -1, from, to, cells, cells * kRenderedTextBytes);
}

std::vector<std::int32_t> goodSlots(const formats::Ring& ring, std::span<const std::uint8_t> data, std::int32_t start) {
  std::vector<std::int32_t> slots;
  // Slots are pushed in visit order. The visitor's second argument is not used.
  formats::visitGoodRecords(ring, data, start, [&](std::int32_t slot, std::int32_t) { slots.push_back(slot); });
  return slots;
}

std::string bcdDate(const Record& record, std::int32_t day, std::int32_t month, std::int32_t year) {
  // Each BCD byte is shown as its two hex digits, so bytes 0x07, 0x12, 0x24 give "07.12.24".
  return hexText(record.u8(day)) + '.' + hexText(record.u8(month)) + '.' + hexText(record.u8(year));
}

std::string bcdTime(const Record& record, std::int32_t hours, std::int32_t minutes, std::int32_t seconds) {
  return hexText(record.u8(hours)) + ':' + hexText(record.u8(minutes)) + ':' + hexText(record.u8(seconds));
}

void fillColumns(automation::ValueArray& table, std::int32_t row, const Record& record, std::span<const Column> columns,
                 char decimalSeparator) {
  const auto r = static_cast<std::size_t>(row);
  for (const Column& c : columns) {
    const auto column = static_cast<std::size_t>(c.column);
    switch (c.kind) {
      case ColumnKind::Scaled:
        // The signed value is scaled by the column's factor, so a raw −100 with factor 0.1 gives
        // −10.
        table.at(r, column) = generalFloatValue(record.s16(c.offset) * c.factor, decimalSeparator);
        break;
      case ColumnKind::ScaledUnsigned:
        table.at(r, column) = generalFloatValue(record.u16(c.offset) * c.factor, decimalSeparator);
        break;
      case ColumnKind::Short: table.at(r, column) = wholeNumberValue(record.s16(c.offset), decimalSeparator); break;
      case ColumnKind::Byte: table.at(r, column) = wholeNumberValue(record.u8(c.offset), decimalSeparator); break;
      case ColumnKind::Nibbles:
        // The high nibble goes to `column` and the low one to `column + 1`, so 0x5A gives 5 and
        // 10.
        table.at(r, column) = wholeNumberValue(record.u8(c.offset) >> 4, decimalSeparator);
        table.at(r, column + 1) = wholeNumberValue(record.u8(c.offset) & 0x0F, decimalSeparator);
        break;
      case ColumnKind::Tenths10:
        // Only the low two bits of the next byte count, so bytes 0x2C and 0x03 give (44 + 768) /
        // 10 = 81.2.
        table.at(r, column) =
            generalFloatValue((record.u8(c.offset) + 256 * (record.u8(c.offset + 1) & 3)) / 10.0, decimalSeparator);
        break;
      // Writes eight columns starting at `column`.
      case ColumnKind::Flags: putFlagBits(table, r, column, record.u8(c.offset)); break;
    }
  }
}

}  // namespace zel::reports::fixed
