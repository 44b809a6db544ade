// The ONK-160С fixed report: the overload and КДС rings from their voted pointers, the operative records in
// stored order, each table in one range write, the gauge moved before every record.

#include "formats/memory_maps.h"
#include "reports/core/fixed_readers.h"
#include "reports/core/fixed_records.h"

namespace zel::reports {

namespace {

using automation::ValueArray;
using namespace fixed;
using formats::RecordArea;

// The ring pointers count from the start of bank 0 of the long-term memory; three copies of each.
constexpr std::int32_t kLongTermBase = 232320;
constexpr std::int32_t kOverloadPointers = 234077;
constexpr std::int32_t kKdsPointers = 234083;
constexpr RecordArea kKdsRing{260344, 10, 150, 10};

constexpr std::string_view kToExcel = "Загрузка в MS Excel...";

// The slot that a pointer copy names, truncating toward zero and held as an unsigned 16-bit number; a
// slot outside the ring starts the visit at slot 0.
std::int32_t slotOf(std::uint16_t copy, const RecordArea& ring) {
  return static_cast<std::uint16_t>((copy - (ring.base - kLongTermBase)) / ring.size);
}

// The vote of the three copies: every rule is tested in this order and a later one that holds wins.
std::int32_t votedStart(std::span<const std::uint8_t> data, std::int32_t copies, const RecordArea& ring) {
  const Record pointer(data, copies, 6);
  const int c1 = pointer.u16(0), c2 = pointer.u16(2), c3 = pointer.u16(4);
  std::uint16_t chosen = 0;
  bool voted = false;
  const auto choose = [&](bool holds, int copy) {
    if (!holds) return;
    chosen = static_cast<std::uint16_t>(copy);
    voted = true;
  };
  choose(c1 == c3 + 1, c1);
  choose(c1 == c2, c1);
  choose(c1 == c3, c1);
  choose(c2 == c3, c2);
  return voted ? slotOf(chosen, ring) : 0;
}

bool goodRecord(const Record& record, const RecordArea& area, std::int32_t dayByte) {
  return checksumGood(record, area) && isBcdDay(record.u8(dayByte));
}

std::string dateTime(const Record& record, std::int32_t day, std::int32_t hours) {
  return bcdDate(record, day, day + 1, day + 2) + ' ' + bcdTime(record, hours, hours - 1, hours - 2);
}

constexpr Column kOverloadColumns[] = {
    {ColumnKind::ScaledUnsigned, 0, 1, 0.01},
    {ColumnKind::Scaled, 2, 2, 0.01},
    {ColumnKind::Byte, 4, 3},
    {ColumnKind::Byte, 8, 4},
};

constexpr Column kKdsColumns[] = {
    {ColumnKind::Byte, 2, 1},
    {ColumnKind::Short, 0, 2},
};

constexpr Column kOperativeColumns[] = {
    {ColumnKind::Scaled, 6, 1, 0.01},  {ColumnKind::Scaled, 8, 2, 0.01}, {ColumnKind::ScaledUnsigned, 10, 3, 0.01},
    {ColumnKind::Scaled, 14, 5, 0.01}, {ColumnKind::Byte, 24, 6},        {ColumnKind::Scaled, 16, 7, 0.1},
    {ColumnKind::Byte, 21, 8},         {ColumnKind::Scaled, 18, 9, 0.1}, {ColumnKind::Flags, 25, 10},
    {ColumnKind::Flags, 20, 18},       {ColumnKind::Flags, 26, 26},      {ColumnKind::Flags, 28, 34},
    {ColumnKind::Flags, 27, 42},       {ColumnKind::Flags, 29, 50},      {ColumnKind::Byte, 22, 58},
    {ColumnKind::Byte, 23, 59},        {ColumnKind::Byte, 30, 60},
};
// Column E: whole numbers for the recorder version "33", tenths for every other.
constexpr Column kWholeColumnE[] = {{ColumnKind::Short, 12, 4}};
constexpr Column kTenthsColumnE[] = {{ColumnKind::Scaled, 12, 4, 0.1}};

// Where a table goes, the status text while it is read and the size of its range.
struct Table {
  std::int32_t sheet;
  std::string_view status;
  std::string_view from;
  std::string_view to;
  std::size_t rows;
  std::size_t columns;
};

// Fills one table from `area`, visited from `start`: a gauge step before every record, a good record
// (checksum and day byte) to the next row, then the whole range in one write.
template <class Fill>
void loadTable(ReportContext& context, const Table& table, const RecordArea& area, std::int32_t start,
               std::int32_t dayByte, Fill&& fill) {
  ValueArray values(table.rows, table.columns);
  activateSheet(context, table.sheet);
  showStatus(context, table.status, 0);
  std::int32_t k = 0;
  visitRecords(
      context.data, area, start,
      [&](const Record& record) {
        context.out.updateStatus(context.status, k++ * 100 / area.count);
        return goodRecord(record, area, dayByte);
      },
      [&](const Record& record, std::int32_t row) { fill(values, record, row); });
  showStatus(context, kToExcel, 0);
  context.out.writeCells(table.from, table.to, std::move(values));
}

}  // namespace

void loadOper160C(ReportContext& context) {
  const RecordArea& overload = *formats::memoryMap(formats::LimiterType::Onk160C).overload;
  const RecordArea& operative = formats::memoryMap(formats::LimiterType::Onk160C).operative.records;
  const std::int32_t overloadStart = votedStart(context.data, kOverloadPointers, overload);
  const std::int32_t kdsStart = votedStart(context.data, kKdsPointers, kKdsRing);
  const char separator = context.decimalSeparator;

  loadTable(context, {2, "Загрузка перегрузок...", "A5", "E2604", 2600, 5}, overload, overloadStart, 5,
            [&](ValueArray& values, const Record& record, std::int32_t row) {
              values.at(static_cast<std::size_t>(row), 0) = bcdDate(record, 5, 6, 7);
              fillColumns(values, row, record, kOverloadColumns, separator);
            });
  loadTable(context, {3, "Загрузка КДС...", "A5", "C154", 150, 3}, kKdsRing, kdsStart, 3,
            [&](ValueArray& values, const Record& record, std::int32_t row) {
              values.at(static_cast<std::size_t>(row), 0) = dateTime(record, 3, 8);
              fillColumns(values, row, record, kKdsColumns, separator);
            });
  const std::span<const Column> columnE = context.version == "33" ? kWholeColumnE : kTenthsColumnE;
  loadTable(context, {4, "Загрузка оперативной информации...", "A7", "BI7299", 7293, 61}, operative, 0, 0,
            [&](ValueArray& values, const Record& record, std::int32_t row) {
              values.at(static_cast<std::size_t>(row), 0) = dateTime(record, 0, 5);
              fillColumns(values, row, record, kOperativeColumns, separator);
              fillColumns(values, row, record, columnE, separator);
            });
}

}  // namespace zel::reports
