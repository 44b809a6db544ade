#include "reports/core/onk140_report.h"

#include <algorithm>
#include <array>
#include <string>

#include "formats/byte_view.h"
#include "formats/image_identification.h"
#include "formats/memory_maps.h"
#include "formats/recorder_file.h"
#include "formats/rings.h"
#include "reports/core/renderings.h"

namespace zel::reports {

namespace {

using automation::Value;

constexpr std::int64_t kImage = formats::kBinImageOffset;  // file offset of image byte 0
constexpr std::int64_t kBank1 = formats::kBankShift140;    // image offset of bank 1's copy of the long-term blocks
constexpr std::size_t kColumns = 36;                       // A to AJ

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

struct Counter {
  std::int64_t image;  // image offset in bank 0
  const char* cell;
  bool hours;  // minutes shown as hours:minutes:00
};

constexpr std::array<Counter, 7> kCounters{{
    {4, "I24", true},
    {7, "I25", true},
    {11, "G32", false},
    {14, "G33", false},
    {17, "G34", false},
    {20, "G35", false},
    {23, "G36", false},
}};

struct Limit {
  std::int64_t image;
  int flagBit;
  float divisor;
  int decimals;
  const char* unit;
  const char* cell;
};

constexpr std::array<Limit, 5> kLimits{{
    {32, 0, 10.0f, 1, " град.", "G44"},
    {34, 1, 10.0f, 1, " град.", "G45"},
    {36, 2, 100.0f, 2, " м.", "G46"},
    {38, 2, 10.0f, 1, " град.", "G47"},
    {40, 3, 100.0f, 2, " м.", "G48"},
}};

// The image behind the file's header; empty when the file ends before it.
std::span<const std::uint8_t> imageOf(std::span<const std::uint8_t> file) {
  return file.size() > formats::kBinImageOffset ? file.subspan(formats::kBinImageOffset) : file.subspan(0, 0);
}

void write(ReportOutput& out, const char* cell, Value value) { out.writeCell(cell, cell, std::move(value)); }

// The 24.16 fixed-point value of one bank, computed exactly and rounded once to single precision.
float fixed2416(formats::ByteView bytes, std::int64_t offset) {
  const double value = bytes.u8(offset + 4) * 65536.0 + bytes.u8(offset + 3) * 256.0 + bytes.u8(offset + 2) +
                       bytes.u8(offset + 1) / 256.0 + bytes.u8(offset) / 65536.0;
  return static_cast<float>(value);
}

void fillRow(automation::ValueArray& rows, std::size_t r, formats::ByteView bytes, std::int64_t at, char separator) {
  const auto number = [&](double value) { return Value(generalFloatText(value, separator)); };
  const std::string seconds = twoDigitText(static_cast<std::uint32_t>(bytes.u8(at + 5) >> 2));
  std::string codeText = maskedBcdText(bytes.u8(at + 19), 0xF0);
  if (codeText != "00") codeText.insert(0, "Е");
  rows.at(r, 0) = Value(static_cast<std::int64_t>(r));
  rows.at(r, 1) = Value(hexText(bytes.u8(at + 1)) + ":" + hexText(bytes.u8(at)) + ":" + seconds);
  rows.at(r, 2) = number((bytes.u8(at + 4) + (bytes.u8(at + 5) & 3) * 256) / 10.0);
  rows.at(r, 3) = number(bytes.s16(at + 2) * 0.01);
  rows.at(r, 4) = number(bytes.s16(at + 10) * 0.01);
  rows.at(r, 5) = number(bytes.s16(at + 8) * 0.1);
  rows.at(r, 6) = number(bytes.s16(at + 6) * 0.1);
  rows.at(r, 7) = number(bytes.s16(at + 12) * 0.01);
  rows.at(r, 8) = Value(decimalText(bytes.u8(at + 18)));
  putFlagBits(rows, r, 9, bytes.u8(at + 14));
  putFlagBits(rows, r, 17, bytes.u8(at + 15));
  putFlagBits(rows, r, 25, bytes.u8(at + 17));
  rows.at(r, 33) = Value(decimalText(bytes.u8(at + 16) >> 4));
  rows.at(r, 34) = Value(decimalText(bytes.u8(at + 16) & 0x0F));
  rows.at(r, 35) = Value(codeText);
}

}  // namespace

void LoadLongTermInfo(std::span<const std::uint8_t> file, char decimalSeparator, ReportOutput& out) {
  const formats::ByteView bytes(file);
  out.selectSheet(1);
  const auto header = formats::readRecorderFile(file, formats::RecorderFormat::Bin140Win, {});
  for (const auto& [line, cell] : kHeaderTexts) write(out, cell, Value(header.lines[line].value_or("")));
  write(out, "I13", Value(formats::installDateText140(imageOf(file))));
  for (const Counter& counter : kCounters) {
    const std::uint32_t value = std::max(bytes.u24(kImage + counter.image), bytes.u24(kImage + kBank1 + counter.image));
    if (counter.hours) {
      write(out, counter.cell, Value(decimalText(value / 60) + ":" + decimalText(value % 60) + ":00"));
    } else {
      write(out, counter.cell, Value(static_cast<std::int64_t>(value)));
    }
  }
  const float load = std::max(fixed2416(bytes, kImage + 26), fixed2416(bytes, kImage + kBank1 + 26));
  write(out, "I23", Value(static_cast<double>(load)));
  const std::uint8_t flags = bytes.u8(kImage + 42);
  for (const Limit& limit : kLimits) {
    if ((flags >> limit.flagBit & 1) == 0) continue;
    const float value = static_cast<float>(bytes.s16(kImage + limit.image)) / limit.divisor;
    write(out, limit.cell, Value(fixedText(value, limit.decimals, decimalSeparator) + limit.unit));
  }
}

void LoadOperativeInfo(std::span<const std::uint8_t> file, char decimalSeparator, ReportOutput& out) {
  const formats::ByteView bytes(file);
  out.selectSheet(2);
  // The operative ring of the image behind the file's header: from the record after the first good one
  // marked newest (byte 21 0xFF), with one wrap.
  const formats::Ring& ring = *formats::findRing(formats::LimiterType::Onk140, formats::RingId::Operative);
  const std::span<const std::uint8_t> image = imageOf(file);
  // One row and one column more than the range, as the array has always been made; they stay empty.
  automation::ValueArray rows(static_cast<std::size_t>(ring.records.count) + 1, kColumns + 1);
  int visited = 0;
  formats::visitRing(
      ring.records.count, formats::startSlot(ring, image),
      [&](std::int32_t slot) {
        out.reportProgress({}, visited++ / 11);
        return formats::recordGood(ring, image, slot);
      },
      [&](std::int32_t slot, std::int32_t row) {
        const std::int64_t at = kImage + ring.records.offsetOf(slot);
        fillRow(rows, static_cast<std::size_t>(row), bytes, at, decimalSeparator);
      });
  out.writeCells("A7", "AJ1117", std::move(rows));
}

}  // namespace zel::reports
