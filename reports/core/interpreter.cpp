#include "reports/core/interpreter.h"

#include <array>
#include <string>

#include "reports/core/ring_table.h"
#include "reports/core/simple_items.h"

namespace zel::reports {

namespace {

// Each reader's own issue fills in its entry; until then its word is passed over like an unknown one.
constexpr std::array<TypeWord, 13> kTypeWords{{
    {"Int", ReadInt},
    {"UShortInt", ReadUShortInt},
    {"ShortInt", ReadShortInt},
    {"Char", ReadChar},
    {"UChar", ReadUChar},
    {"Hex", ReadHex},
    {"Time", ReadTime},
    {"Data", ReadData},
    {"Float", ReadFloat},
    {"AddrCycle", ReadAddrCycle},
    {"Oper160C", nullptr},
    {"Oper160B", nullptr},
    {"Oper140", nullptr},
}};

// Keeps the last status text that was shown, so that the progress of the next line shows it again:
// a fixed reader's text stays in the status line while the lines after it are interpreted.
class StatusMemory final : public ReportOutput {
 public:
  explicit StatusMemory(ReportOutput& inner) : inner_(inner) {}

  void activateSheet(int sheetIndex) override { inner_.activateSheet(sheetIndex); }
  void writeCell(std::string_view from, std::string_view to, automation::Value value) override {
    inner_.writeCell(from, to, std::move(value));
  }
  void writeCells(std::string_view from, std::string_view to, automation::ValueArray values) override {
    inner_.writeCells(from, to, std::move(values));
  }
  void updateStatus(std::string_view status, int progress) override {
    status_ = status;
    inner_.updateStatus(status, progress);
  }
  void showProgress(int progress) { updateStatus(std::string(status_), progress); }

 private:
  ReportOutput& inner_;
  std::string status_;
};

}  // namespace

std::span<const TypeWord> typeWords() { return kTypeWords; }

ItemReader findReader(std::span<const TypeWord> table, std::string_view word) {
  for (const TypeWord& entry : table) {
    if (entry.word == word) return entry.reader;
  }
  return nullptr;
}

void interpretDescription(ReportContext& ctx, std::span<const TypeWord> table) {
  StatusMemory status(ctx.out);
  ReportContext inner{ctx.desc,  ctx.data, ctx.typeText,  ctx.version,   ctx.decimalSeparator,
                      ctx.today, status,   ctx.lineIndex, ctx.sheetIndex};
  status.updateStatus(kLoadingStatus, 0);
  const int lines = inner.desc.lineCount();
  while (inner.lineIndex < lines) {
    status.showProgress(static_cast<int>(static_cast<long long>(inner.lineIndex) * 100 / lines));
    const int line = inner.lineIndex;
    if (const ItemReader reader = findReader(table, inner.desc.field(line, 3))) reader(inner);
    if (inner.lineIndex == line) ++inner.lineIndex;
    // A reader never moves back; a line index that did would interpret lines again without end.
    if (inner.lineIndex < line) inner.lineIndex = line + 1;
    ctx.lineIndex = inner.lineIndex;
    ctx.sheetIndex = inner.sheetIndex;
  }
  inner.sheetIndex = 1;
  status.activateSheet(1);
  ctx.sheetIndex = 1;
}

}  // namespace zel::reports
