// The ONK-140 fixed report: the operative ring of an ONK-140М image from the record after the newest one,
// found by its time stamp, to the newest; 35 columns, one range write.

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "formats/rings.h"
#include "reports/core/fixed_readers.h"
#include "reports/core/fixed_records.h"
#include "reports/core/renderings.h"

namespace zel::reports {

namespace {

using automation::ValueArray;
using namespace fixed;
using namespace std::chrono;

// One field of a time stamp: a BCD byte whose tens lie under `tensMask`, and the text that replaces a
// value above `maximum`.
struct StampField {
  std::int32_t offset;
  std::uint8_t tensMask;
  int maximum;
  const char* replacement;
};

constexpr StampField kSeconds{0, 0x70, 59, "00"};
constexpr StampField kMinutes{1, 0x70, 59, "00"};
constexpr StampField kHours{2, 0x30, 23, "00"};
constexpr StampField kDay{3, 0x30, 31, "01"};
constexpr StampField kMonth{4, 0x10, 12, "01"};

// The text of a field (the tens digit, then the units value, so units 10 to 15 give three characters) and
// the number it reads as.
struct FieldText {
  std::string text;
  int value;
};

FieldText fieldText(const Record& record, const StampField& field) {
  const std::uint8_t byte = record.u8(field.offset);
  const int tens = (byte & field.tensMask) >> 4;
  const int units = byte & 0x0F;
  const int value = units < 10 ? tens * 10 + units : tens * 100 + units;
  if (value > field.maximum) return {field.replacement, std::stoi(field.replacement)};
  return {maskedBcdText(byte, field.tensMask), value};
}

struct Stamp {
  std::string text;
  local_seconds value;
};

// The stamp of a record in the current year, or in the year before when that would lie after now. None
// when it names no calendar date (day or month 0, a day past the end of its month).
std::optional<Stamp> stampOf(const Record& record, local_seconds now) {
  const FieldText s = fieldText(record, kSeconds), m = fieldText(record, kMinutes), h = fieldText(record, kHours),
                  d = fieldText(record, kDay), mo = fieldText(record, kMonth);
  const year current = year_month_day(floor<days>(now)).year();
  const auto at = [&](year y) -> std::optional<Stamp> {
    const year_month_day date{y, month(static_cast<unsigned>(mo.value)), day(static_cast<unsigned>(d.value))};
    if (!date.ok()) return std::nullopt;
    const std::string yearText = std::to_string(static_cast<int>(y));
    return Stamp{d.text + '.' + mo.text + '.' + yearText + ' ' + h.text + ':' + m.text + ':' + s.text,
                 local_days(date) + hours(h.value) + minutes(m.value) + seconds(s.value)};
  };
  std::optional<Stamp> stamp = at(current);
  if (stamp && stamp->value > now) stamp = at(current - years(1));
  return stamp;
}

constexpr Column kColumns[] = {
    {ColumnKind::Tenths10, 7, 1},     {ColumnKind::Scaled, 5, 2, 0.01}, {ColumnKind::Scaled, 13, 3, 0.01},
    {ColumnKind::Scaled, 11, 4, 0.1}, {ColumnKind::Scaled, 9, 5, 0.1},  {ColumnKind::Scaled, 15, 6, 0.01},
    {ColumnKind::Byte, 21, 7},        {ColumnKind::Flags, 17, 8},       {ColumnKind::Flags, 18, 16},
    {ColumnKind::Flags, 20, 24},      {ColumnKind::Nibbles, 19, 32},
};

void fillRow(ValueArray& values, std::int32_t row, const Record& record, const Stamp& stamp, char separator) {
  const auto r = static_cast<std::size_t>(row);
  values.at(r, 0) = stamp.text;
  fillColumns(values, row, record, kColumns, separator);
  values.at(r, 34) = maskedBcdText(record.u8(22), 0xF0);
}

}  // namespace

void loadOper140(ReportContext& context) {
  const formats::Ring& ring = *formats::findRing(formats::LimiterType::Onk140M, formats::RingId::Operative);
  // The slots that the data holds: those after them are never good, so the visit may leave them out.
  const std::int32_t count = formats::slotsWithin(ring.records, context.data);
  claimTable(context, "A7", "AI11006", static_cast<std::size_t>(count), 35);
  useSheet(context, 2);

  // The stamp of the record being visited, when it is good and names a date, and the time it was dated by.
  std::optional<Stamp> stamp;
  local_seconds datedAt{};
  const auto good = [&](std::int32_t n) {
    stamp.reset();
    if (formats::recordGood(ring, context.data, n)) {
      datedAt = context.localNow();
      stamp = stampOf(recordAt(context.data, ring, n), datedAt);
    }
    return stamp.has_value();
  };

  // Each good record, once, in slot order, with the time that dated it, from which the table's source makes
  // its row again; and the newest of them, the lowest-numbered of equal stamps, record 0 when none is later
  // than 1999.
  struct RowOrigin {
    std::int32_t slot;
    local_seconds datedAt;
  };
  auto origins = std::make_shared<std::vector<RowOrigin>>();
  std::int32_t newest = 0;
  local_seconds latest = local_days(year(1999) / January / 1);
  formats::visitRing(count, 0, good, [&](std::int32_t n, std::int32_t) {
    origins->push_back({n, datedAt});
    if (stamp->value <= latest) return;
    latest = stamp->value;
    newest = n;
  });
  // The rows go from the record after the newest one round to the newest.
  const std::int32_t after = formats::slotAfter(ring.records, newest);
  std::rotate(origins->begin(),
              std::find_if(origins->begin(), origins->end(), [after](const RowOrigin& o) { return o.slot >= after; }),
              origins->end());

  context.out.reportProgress(context.status, 100);
  auto data = std::make_shared<const std::vector<std::uint8_t>>(context.data.begin(), context.data.end());
  const char separator = context.decimalSeparator;
  context.out.writeTable("A7", "AI11006",
                         {static_cast<std::size_t>(count), 35,
                          [data, origins, ring = &ring, separator](std::size_t first, ValueArray& window) {
                            const std::size_t last = std::min(origins->size(), first + window.rows());
                            for (std::size_t r = first; r < last; ++r) {
                              const Record record = recordAt(*data, *ring, (*origins)[r].slot);
                              fillRow(window, static_cast<std::int32_t>(r - first), record,
                                      *stampOf(record, (*origins)[r].datedAt), separator);
                            }
                          }});
}

}  // namespace zel::reports
