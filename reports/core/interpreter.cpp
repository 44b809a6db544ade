#include "reports/core/interpreter.h"

#include <array>
#include <string>

#include "reports/core/fixed_readers.h"

namespace zel::reports {

namespace {

// Each reader's own issue fills in its entry; until then its word is passed over like an unknown one.
constexpr std::array<TypeWord, 13> kTypeWords{{
    {"Int", nullptr},
    {"UShortInt", nullptr},
    {"ShortInt", nullptr},
    {"Char", nullptr},
    {"UChar", nullptr},
    {"Hex", nullptr},
    {"Time", nullptr},
    {"Data", nullptr},
    {"Float", nullptr},
    {"AddrCycle", nullptr},
    {"Oper160C", loadOper160C},
    {"Oper160B", loadOper160B},
    {"Oper140", loadOper140},
}};

}  // namespace

std::span<const TypeWord> typeWords() { return kTypeWords; }

ItemReader findReader(std::span<const TypeWord> table, std::string_view word) {
  for (const TypeWord& entry : table) {
    if (entry.word == word) return entry.reader;
  }
  return nullptr;
}

void interpretDescription(ReportContext& ctx, std::span<const TypeWord> table) {
  showStatus(ctx, kLoadingStatus, 0);
  const int lines = ctx.desc.lineCount();
  while (ctx.lineIndex < lines) {
    // The last status text shown stays: a fixed reader's text stays while the lines after it are read.
    ctx.out.updateStatus(ctx.status, static_cast<int>(static_cast<long long>(ctx.lineIndex) * 100 / lines));
    const int line = ctx.lineIndex;
    if (const ItemReader reader = findReader(table, ctx.desc.field(line, 3))) reader(ctx);
    if (ctx.lineIndex == line) ++ctx.lineIndex;
    // A reader never moves back; a line index that did would interpret lines again without end.
    if (ctx.lineIndex < line) ctx.lineIndex = line + 1;
  }
  ctx.sheetIndex = 1;
  ctx.out.activateSheet(1);
}

}  // namespace zel::reports
