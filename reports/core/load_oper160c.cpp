// The ONK-160С fixed report: the overload and КДС rings from their voted pointers, the operative records in
// stored order, each table in one range write, the gauge moved before every record. A voted pointer outside
// its ring starts the ring at slot 0.

#include "formats/rings.h"
#include "reports/core/fixed_readers.h"
#include "reports/core/fixed_records.h"

namespace zel::reports {

namespace {

using automation::ValueArray;
using namespace fixed;

constexpr std::string_view kToExcel = "Загрузка в MS Excel...";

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

// Fills one table from `ring`, visited from its start slot: a gauge step before every record, each good
// record (checksum and day byte) to the next row, then the whole range in one write.
template <class Fill>
void loadTable(ReportContext& context, const Table& table, formats::RingId id, Fill fill) {
  const formats::Ring& ring = *formats::findRing(formats::LimiterType::Onk160C, id);
  const std::int32_t count = ring.records.count;
  // The slots that the data holds: those after them are never good.
  const std::int32_t slots = formats::slotsWithin(ring.records, context.data);
  const std::size_t rows = std::min(table.rows, static_cast<std::size_t>(slots));
  claimTable(context, table.from, table.to, rows, table.columns);
  useSheet(context, table.sheet);
  showStatus(context, table.status, 0);
  std::int32_t k = 0;
  std::vector<std::int32_t> good;
  formats::visitRing(
      slots, formats::startSlot(ring, context.data),
      [&](std::int32_t slot) {
        context.out.reportProgress(context.status, k++ * 100 / count);
        return formats::recordGood(ring, context.data, slot);
      },
      [&](std::int32_t slot, std::int32_t) { good.push_back(slot); });
  showStatus(context, kToExcel, 0);
  context.out.writeTable(table.from, table.to,
                         slotTable(context.data, std::move(good), rows, table.columns,
                                   [fill, ring = &ring](ValueArray& values, std::span<const std::uint8_t> data,
                                                        std::int32_t slot, std::int32_t row, std::int32_t) {
                                     fill(values, recordAt(data, *ring, slot), row);
                                   }));
}

}  // namespace

void loadOper160C(ReportContext& context) {
  using formats::RingId;
  const char separator = context.decimalSeparator;
  loadTable(context, {2, "Загрузка перегрузок...", "A5", "E2604", 2600, 5}, RingId::Overload,
            [=](ValueArray& values, const Record& record, std::int32_t row) {
              values.at(static_cast<std::size_t>(row), 0) = bcdDate(record, 5, 6, 7);
              fillColumns(values, row, record, kOverloadColumns, separator);
            });
  loadTable(context, {3, "Загрузка КДС...", "A5", "C154", 150, 3}, RingId::Kds,
            [=](ValueArray& values, const Record& record, std::int32_t row) {
              values.at(static_cast<std::size_t>(row), 0) = dateTime(record, 3, 8);
              fillColumns(values, row, record, kKdsColumns, separator);
            });
  const std::span<const Column> columnE = context.version == "33" ? kWholeColumnE : kTenthsColumnE;
  loadTable(context, {4, "Загрузка оперативной информации...", "A7", "BI7299", 7293, 61}, RingId::Operative,
            [=](ValueArray& values, const Record& record, std::int32_t row) {
              values.at(static_cast<std::size_t>(row), 0) = dateTime(record, 0, 5);
              fillColumns(values, row, record, kOperativeColumns, separator);
              fillColumns(values, row, record, columnE, separator);
            });
}

}  // namespace zel::reports
