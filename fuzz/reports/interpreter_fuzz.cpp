// Interprets an arbitrary report description against a data file, with every item reader the description
// language has, and checks what the readers hand over as the spreadsheet connection would take it.
//
// Input: byte 0 picks the limiter type (bits 0 to 2) and the user's decimal separator (bit 7: a comma);
// byte 1 the data file: 0 takes the bytes after the description as the whole file, 1 to 4 a generated
// DORMEX sample (ONK-140М, ONK-160С, ONK-160М, ONK-160Б) that the bytes after the description patch, four
// bytes a patch (a 24-bit offset, little-endian, then the byte), and that bytes 4 and 5 cut to 16 times their
// little-endian number of bytes, 16 KB at most, so that a run costs what a small file costs; bytes 2 and 3 the
// length of the description (Windows-1251), which follows byte 5. A run may end with a DescriptionError; anything else
// (a crash, a read outside a buffer, another exception, a range that the connection would refuse or that exceeds the
// cell budget, a text longer than a cell holds, texts past the report's text budget) is a fault.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reports/automation/cell_ref.h"
#include "reports/automation/error.h"
#include "reports/core/cell_budget.h"
#include "reports/core/interpreter.h"
#include "tools/samplegen/sample_files.h"

namespace {

using namespace zel::reports;

// Checks what the readers hand over instead of storing it: every range is one the workbook takes, within the
// cell budget, and every text one that a cell holds, within the text budget (a text written to a whole range
// is held once).
class CheckingOutput final : public ReportOutput {
 public:
  void selectSheet(int) override {}
  void writeCell(std::string_view from, std::string_view to, zel::automation::Value value) override {
    if (from.empty() || to.empty()) std::abort();  // the skip test passes such items over
    claim(from, to, 0, textBytes(value));
  }
  void writeCells(std::string_view from, std::string_view to, zel::automation::ValueArray values) override {
    if (values.rows() > 0 && values.columns() == 0) std::abort();
    std::int64_t bytes = 0;
    for (std::size_t r = 0; r < values.rows(); ++r)
      for (std::size_t c = 0; c < values.columns(); ++c) bytes += textBytes(values.at(r, c));
    claim(from, to, static_cast<std::int64_t>(values.rows() * values.columns()), bytes);
  }
  void reportProgress(std::string_view, int progress) override {
    if (progress < 0 || progress > 100) std::abort();
  }

 private:
  static std::int64_t textBytes(const zel::automation::Value& value) {
    const std::string* text = value.text();
    if (!text) return 0;
    if (zel::automation::cellTextLength(*text) > zel::automation::kCellTextLimit) std::abort();
    return static_cast<std::int64_t>(text->size());
  }

  void claim(std::string_view from, std::string_view to, std::int64_t arrayCells, std::int64_t bytes) {
    zel::automation::RangeRef range;
    try {
      range = zel::automation::rangeFromNames(from, to);
    } catch (const zel::automation::AutomationError&) {
      std::abort();  // a cell name that the readers let through to the workbook
    }
    const std::int64_t cells = std::max<std::int64_t>(std::int64_t{range.rows()} * range.columns(), arrayCells);
    cells_ += cells;
    if (cells > kRangeCellLimit || cells_ > kReportCellLimit) std::abort();
    bytes_ += bytes;
    if (bytes_ > kReportTextLimit) std::abort();
  }

  std::int64_t cells_ = 0;
  std::int64_t bytes_ = 0;
};

constexpr std::array<std::string_view, 5> kTypes{"ОНК-140", "ОНК-140М", "ОНК-160С", "ОНК-160М", "ОНК-160Б"};
constexpr std::array<zel::tools::SampleKind, 4> kSamples{
    zel::tools::SampleKind::Dmx140M, zel::tools::SampleKind::Dmx160C, zel::tools::SampleKind::Dmx160M,
    zel::tools::SampleKind::Dmx160B};

// The generated samples, made once.
const std::vector<std::uint8_t>& sample(std::size_t index) {
  static const std::array<std::vector<std::uint8_t>, kSamples.size()> samples = [] {
    std::array<std::vector<std::uint8_t>, kSamples.size()> made;
    for (std::size_t i = 0; i < kSamples.size(); ++i) made[i] = zel::tools::makeSampleFile(kSamples[i], 1).bytes;
    return made;
  }();
  return samples[index];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHeader = 6;
  constexpr std::size_t kLargestSample = 16 * 1024;
  if (size < kHeader) return 0;
  const std::uint8_t choice = data[0];
  const std::size_t length = std::min<std::size_t>(data[2] | data[3] << 8, size - kHeader);
  const std::string_view text(reinterpret_cast<const char*>(data + kHeader), length);
  const std::span<const std::uint8_t> rest(data + kHeader + length, size - kHeader - length);

  std::vector<std::uint8_t> file;
  if (data[1] == 0 || data[1] > kSamples.size()) {
    file.assign(rest.begin(), rest.end());
  } else {
    file = sample(data[1] - 1u);
    for (std::size_t i = 0; i + 4 <= rest.size(); i += 4) {
      const std::size_t at = rest[i] | rest[i + 1] << 8 | rest[i + 2] << 16;
      if (at < file.size()) file[at] = rest[i + 3];
    }
    file.resize(
        std::min<std::size_t>({file.size(), static_cast<std::size_t>(data[4] | data[5] << 8) * 16, kLargestSample}));
  }

  const ReportDescription desc = ReportDescription::fromWindows1251(text);
  CheckingOutput out;
  ReportContext ctx{desc, file, std::string(kTypes[(choice & 7) % kTypes.size()]), "33", choice & 0x80 ? ',' : '.',
                    {},   out};
  try {
    interpretDescription(ctx);
  } catch (const DescriptionError&) {}
  return 0;
}
