// Interprets an arbitrary report description against an arbitrary data file, with every item reader the
// description language has. The first byte picks the limiter type and the user's decimal separator, the
// next two the length of the description; the rest after the description is the data file. A run may end
// with a DescriptionError; anything else (a crash, a read outside a buffer, another exception) is a fault.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "reports/core/interpreter.h"

namespace {

using namespace zel::reports;

// Checks what the readers hand over instead of storing it.
class CheckingOutput final : public ReportOutput {
 public:
  void selectSheet(int) override {}
  void writeCell(std::string_view from, std::string_view to, zel::automation::Value) override {
    if (from.empty() || to.empty()) std::abort();  // the skip test passes such items over
  }
  void writeCells(std::string_view, std::string_view, zel::automation::ValueArray values) override {
    if (values.rows() == 0 || values.columns() == 0) std::abort();
  }
  void reportProgress(std::string_view, int progress) override {
    if (progress < 0 || progress > 100) std::abort();
  }
};

constexpr std::array<std::string_view, 5> kTypes{"ОНК-140", "ОНК-140М", "ОНК-160С", "ОНК-160М", "ОНК-160Б"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t choice = data[0];
  const std::size_t length = std::min<std::size_t>(data[1] | data[2] << 8, size - 3);
  const std::string_view text(reinterpret_cast<const char*>(data + 3), length);
  const std::span<const std::uint8_t> file(data + 3 + length, size - 3 - length);

  const ReportDescription desc = ReportDescription::fromWindows1251(text);
  CheckingOutput out;
  ReportContext ctx{desc, file, std::string(kTypes[choice % kTypes.size()]), "33", choice & 0x80 ? ',' : '.', {}, out};
  try {
    interpretDescription(ctx);
  } catch (const DescriptionError&) {}
  return 0;
}
