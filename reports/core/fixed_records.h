#pragma once

// What the fixed readers share: records read from the data file with the bytes past its end as zero, and
// the columns that are plain renderings of record bytes. The rings themselves are the tables of
// formats/rings.h, visited by the one ring visit.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/byte_view.h"
#include "formats/rings.h"
#include "reports/automation/value.h"
#include "reports/core/report_context.h"

namespace zel::reports::fixed {

// A copy of up to 32 bytes of the data file from `offset`; the bytes that lie outside the file or past the
// record's size read as zero.
class Record {
 public:
  static constexpr std::int32_t kMaxSize = 32;

  Record() = default;
  Record(std::span<const std::uint8_t> data, std::int64_t offset, std::int32_t size)
      : bytes_(formats::ByteView(data).copied<kMaxSize>(offset, size)) {}

  std::uint8_t u8(std::int32_t at) const { return view().u8(at); }
  std::uint16_t u16(std::int32_t at) const { return view().u16(at); }
  std::int16_t s16(std::int32_t at) const { return view().s16(at); }
  std::uint32_t u32(std::int32_t at) const { return view().u32(at); }
  // The first `count` bytes, for the checksum.
  std::span<const std::uint8_t> first(std::int32_t count) const {
    return std::span(bytes_).first(static_cast<std::size_t>(count));
  }

 private:
  formats::ByteView view() const { return formats::ByteView(bytes_); }

  std::array<std::uint8_t, kMaxSize> bytes_{};
};

// Makes `sheet` the current worksheet unless it is already.
void useSheet(ReportContext& context, std::int32_t sheet);

// The empty table of `rows` and `columns` for the range `from`:`to` that the reader of the current line
// writes, claimed from the report's cell budget (cell_budget.h) before it is made. Readers size it by the
// records that the data holds (formats::slotsWithin): a table written to a range larger than itself leaves
// the cells past it empty, as rows without a good record are.
automation::ValueArray tableFor(ReportContext& context, std::string_view from, std::string_view to, std::size_t rows,
                                std::size_t columns);
// The claim alone, for a table handed over as its source.
void claimTable(ReportContext& context, std::string_view from, std::string_view to, std::size_t rows,
                std::size_t columns);

// BCD bytes as two hexadecimal digits each: "DD.MM.YY" and "HH:MM:SS" from the bytes at the given offsets.
std::string bcdDate(const Record& record, std::int32_t day, std::int32_t month, std::int32_t year);
std::string bcdTime(const Record& record, std::int32_t hours, std::int32_t minutes, std::int32_t seconds);

// How a column shows record bytes. Every column but the flags holds a number as its text is typed
// (generalFloatValue, wholeNumberValue).
enum class ColumnKind {
  Scaled,          // signed 16-bit value × factor, the general float text
  ScaledUnsigned,  // unsigned 16-bit value × factor, the general float text
  Short,           // signed 16-bit value, decimal text
  Byte,            // unsigned byte, decimal text 0 to 255
  Nibbles,         // one byte as two decimal texts in two columns, the high half first
  Tenths10,        // a byte and the low two bits of the byte after it as a 10-bit value in tenths, the general
                   // float text
  Flags,           // one byte as eight integer columns, bit 7 first
};

struct Column {
  ColumnKind kind;
  std::int32_t offset;  // in the record
  std::int32_t column;  // the first column of the table that it fills
  double factor = 0;    // Scaled and ScaledUnsigned only
};

// Fills the columns of `columns` in row `row` of `table` from `record`.
void fillColumns(automation::ValueArray& table, std::int32_t row, const Record& record, std::span<const Column> columns,
                 char decimalSeparator);

// Record `slot` of `ring`.
inline Record recordAt(std::span<const std::uint8_t> data, const formats::Ring& ring, std::int32_t slot) {
  return Record(data, ring.records.offsetOf(slot), ring.records.size);
}

// The slots of the good records of `ring` in `data`, visited from `start`, in the order of their rows.
std::vector<std::int32_t> goodSlots(const formats::Ring& ring, std::span<const std::uint8_t> data, std::int32_t start);

// The table of `rows` and `columns` whose row k is made from the record in slot `slots[k]` (the rows past the
// slots stay empty), as its source: fillRow(window, data, slot, row, tableRow) for each row in the window
// (`row` counted in the window, `tableRow` in the table). The records are found once, by whoever gives the
// slots; the source keeps its own copy of the data and of the slots, and `fillRow` is kept by value.
template <class FillRow>
automation::TableSource slotTable(std::span<const std::uint8_t> data, std::vector<std::int32_t> slots, std::size_t rows,
                                  std::size_t columns, FillRow fillRow) {
  struct Held {
    std::vector<std::uint8_t> data;
    std::vector<std::int32_t> slots;
  };
  auto held = std::make_shared<const Held>(Held{{data.begin(), data.end()}, std::move(slots)});
  return {rows, columns, [held, fillRow](std::size_t first, automation::ValueArray& window) {
            const std::size_t last = std::min(held->slots.size(), first + window.rows());
            for (std::size_t r = first; r < last; ++r) {
              fillRow(window, std::span<const std::uint8_t>(held->data), held->slots[r],
                      static_cast<std::int32_t>(r - first), static_cast<std::int32_t>(r));
            }
          }};
}

// The table of `rows` and `columns` whose rows are the good records of `ring` in the data, visited from
// `start`, as its source: fillRow(window, record, row, tableRow) for each record whose row lies in the
// window (`row` counted in the window, `tableRow` in the table). The good records are found here, once.
template <class FillRow>
automation::TableSource ringTable(const ReportContext& context, const formats::Ring& ring, std::int32_t start,
                                  std::size_t rows, std::size_t columns, FillRow fillRow) {
  return slotTable(context.data, goodSlots(ring, context.data, start), rows, columns,
                   [ring = &ring, fillRow](automation::ValueArray& window, std::span<const std::uint8_t> data,
                                           std::int32_t slot, std::int32_t row, std::int32_t tableRow) {
                     fillRow(window, recordAt(data, *ring, slot), row, tableRow);
                   });
}

}  // namespace zel::reports::fixed
