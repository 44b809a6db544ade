#include "reports/core/interpreter.h"

#include <array>
#include <new>
#include <string>

#include "reports/core/fixed_readers.h"
#include "reports/core/ring_table.h"
#include "reports/core/simple_items.h"

namespace zel::reports {

namespace {

// The thirteen type words with their readers, in the order they are compared.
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
    ctx.out.reportProgress(ctx.status, static_cast<int>(static_cast<long long>(ctx.lineIndex) * 100 / lines));
    const int line = ctx.lineIndex;
    if (const ItemReader reader = findReader(table, ctx.desc.field(line, 3))) {
      try {
        reader(ctx);
      } catch (const std::bad_alloc&) {
        throw DescriptionError(line, -1, "не хватило памяти");
      }
    }
    if (ctx.lineIndex == line) ++ctx.lineIndex;
    // A reader never moves back; a line index that did would interpret lines again without end.
    if (ctx.lineIndex < line) ctx.lineIndex = line + 1;
  }
  ctx.sheetIndex = 1;
  ctx.out.selectSheet(1);
}

}  // namespace zel::reports
