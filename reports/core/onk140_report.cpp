#include "reports/core/onk140_report.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "formats/byte_view.h"
#include "formats/image_identification.h"
#include "formats/memory_maps.h"
#include "formats/recorder_file.h"
#include "formats/rings.h"
#include "reports/core/fixed_records.h"
#include "reports/core/renderings.h"

namespace zel::reports {

namespace {

using automation::Value;

constexpr std::int64_t kBank1 = formats::kBankShift140;  // image offset of bank 1's copy of the long-term blocks
constexpr std::size_t kColumns = 36;                     // A to AJ

// The header texts of the Windows layout that the report shows, in file order; the second limiter number
// is not shown.
struct HeaderText {
  formats::PassportLine line;
  const char* cell;
};

constexpr std::array<HeaderText, 7> kHeaderTexts{{
    {formats::plCraneBrand, "I5"},
    {formats::plCraneSerial, "I6"},
    {formats::plLimiterBrand, "I10"},
    {formats::plLimiterSerial, "I12"},
    {formats::plOperator, "D53"},
    {formats::plCraneOwner, "I7"},
    {formats::plDiagnosticDate, "I14"},
}};

// A long-term value that both banks keep: the report shows the larger of the two.
enum class LongTermKind {
  Minutes,  // unsigned 24-bit minutes, shown as hours:minutes:00
  Count,    // unsigned 24-bit count, an integer
  Load,     // unsigned 24.16 fixed point, rounded once to single precision
};

struct LongTermField {
  LongTermKind kind;
  std::int64_t image;  // image offset in bank 0
  const char* cell;
};

constexpr LongTermField kLongTerm[] = {
    {LongTermKind::Minutes, 4, "I24"}, {LongTermKind::Minutes, 7, "I25"}, {LongTermKind::Count, 11, "G32"},
    {LongTermKind::Count, 14, "G33"},  {LongTermKind::Count, 17, "G34"},  {LongTermKind::Count, 20, "G35"},
    {LongTermKind::Count, 23, "G36"},  {LongTermKind::Load, 26, "I23"},
};

// A limit of the limiter: a signed 16-bit value over `divisor`, shown with its unit when its bit of the flag
// byte is set.
struct Limit {
  std::int64_t image;
  int flagBit;
  float divisor;
  int decimals;
  const char* unit;
  const char* cell;
};

constexpr std::int64_t kLimitFlags = 42;  // image offset of the limits' flag byte
constexpr Limit kLimits[] = {
    {32, 0, 10.0f, 1, " град.", "G44"}, {34, 1, 10.0f, 1, " град.", "G45"}, {36, 2, 100.0f, 2, " м.", "G46"},
    {38, 2, 10.0f, 1, " град.", "G47"}, {40, 3, 100.0f, 2, " м.", "G48"},
};

// The columns of an operative record (A7 on): A is the row number, B the time, AJ the error code.
constexpr fixed::Column kRecordColumns[] = {
    {fixed::ColumnKind::Tenths10, 4, 2},      {fixed::ColumnKind::Scaled, 2, 3, 0.01},
    {fixed::ColumnKind::Scaled, 10, 4, 0.01}, {fixed::ColumnKind::Scaled, 8, 5, 0.1},
    {fixed::ColumnKind::Scaled, 6, 6, 0.1},   {fixed::ColumnKind::Scaled, 12, 7, 0.01},
    {fixed::ColumnKind::Byte, 18, 8},         {fixed::ColumnKind::Flags, 14, 9},
    {fixed::ColumnKind::Flags, 15, 17},       {fixed::ColumnKind::Flags, 17, 25},
    {fixed::ColumnKind::Nibbles, 16, 33},
};

// The image behind the file's header; empty when the file ends before it.
std::span<const std::uint8_t> imageOf(std::span<const std::uint8_t> file) {
  return file.size() > formats::kBinImageOffset ? file.subspan(formats::kBinImageOffset) : file.subspan(0, 0);
}

void write(ReportOutput& out, const char* cell, Value value) { out.writeCell(cell, cell, std::move(value)); }

Value longTermValue(const LongTermField& field, formats::ByteView image) {
  const std::int64_t banks[] = {field.image, kBank1 + field.image};
  if (field.kind == LongTermKind::Load) {
    const auto load = [&](std::int64_t at) { return static_cast<float>(image.fixed2416(at)); };
    return Value(static_cast<double>(std::max(load(banks[0]), load(banks[1]))));
  }
  const std::uint32_t value = std::max(image.u24(banks[0]), image.u24(banks[1]));
  if (field.kind == LongTermKind::Count) return Value(static_cast<std::int64_t>(value));
  return Value(decimalText(value / 60) + ":" + decimalText(value % 60) + ":00");
}

void fillRow(automation::ValueArray& rows, std::int32_t row, std::int32_t tableRow, const fixed::Record& record,
             char separator) {
  const auto r = static_cast<std::size_t>(row);
  std::string codeText = maskedBcdText(record.u8(19), 0xF0);
  if (codeText != "00") codeText.insert(0, "Е");
  rows.at(r, 0) = Value(static_cast<std::int64_t>(tableRow));
  rows.at(r, 1) = Value(hexText(record.u8(1)) + ":" + hexText(record.u8(0)) + ":" +
                        twoDigitText(static_cast<std::uint32_t>(record.u8(5) >> 2)));
  fixed::fillColumns(rows, row, record, kRecordColumns, separator);
  rows.at(r, 35) = Value(codeText);
}

}  // namespace

void LoadLongTermInfo(std::span<const std::uint8_t> file, char decimalSeparator, ReportOutput& out) {
  const formats::ByteView image(imageOf(file));
  out.selectSheet(1);
  const auto header = formats::readRecorderFile(file, formats::RecorderFormat::Bin140Win, {});
  for (const auto& [line, cell] : kHeaderTexts) write(out, cell, Value(header.lines[line].value_or("")));
  write(out, "I13", Value(formats::installDateText140(imageOf(file))));
  for (const LongTermField& field : kLongTerm) write(out, field.cell, longTermValue(field, image));
  const std::uint8_t flags = image.u8(kLimitFlags);
  for (const Limit& limit : kLimits) {
    if ((flags >> limit.flagBit & 1) == 0) continue;
    const float value = static_cast<float>(image.s16(limit.image)) / limit.divisor;
    write(out, limit.cell, Value(fixedText(value, limit.decimals, decimalSeparator) + limit.unit));
  }
}

void LoadOperativeInfo(std::span<const std::uint8_t> file, char decimalSeparator, ReportOutput& out) {
  out.selectSheet(2);
  // The operative ring of the image behind the file's header: from the record after the first good one
  // marked newest (byte 21 0xFF), with one wrap.
  const formats::Ring& ring = *formats::findRing(formats::LimiterType::Onk140, formats::RingId::Operative);
  const std::span<const std::uint8_t> image = imageOf(file);
  int visited = 0;
  std::vector<std::int32_t> good;
  formats::visitRing(
      ring.records.count, formats::startSlot(ring, image),
      [&](std::int32_t slot) {
        out.reportProgress({}, visited++ / 11);
        return formats::recordGood(ring, image, slot);
      },
      [&](std::int32_t slot, std::int32_t) { good.push_back(slot); });
  // One row and one column more than the range, as the array has always been made; they stay empty.
  out.writeTable(
      "A7", "AJ1117",
      fixed::slotTable(
          image, std::move(good), static_cast<std::size_t>(ring.records.count) + 1, kColumns + 1,
          [ring = &ring, decimalSeparator](automation::ValueArray& window, std::span<const std::uint8_t> data,
                                           std::int32_t slot, std::int32_t row, std::int32_t tableRow) {
            fillRow(window, row, tableRow, fixed::recordAt(data, *ring, slot), decimalSeparator);
          }));
}

}  // namespace zel::reports
