#pragma once

// The interpreter of a report description: from line 2 on, each line names an item by the type word in
// its field 3, and the item's reader turns bytes of the data file into cell writes.

#include <span>
#include <string_view>

#include "reports/core/report_context.h"

namespace zel::reports {

// An item reader: reads line `ctx.lineIndex` of `ctx.desc` and the data, writes to `ctx.out`. A reader that
// consumes its line (or more) raises `ctx.lineIndex`; one that leaves it alone has its line passed over.
// A reader throws DescriptionError for a line it cannot read.
using ItemReader = void (*)(ReportContext& ctx);

struct TypeWord {
  std::string_view word;
  ItemReader reader;  // nullptr: the word is known but has no reader yet; its line is passed over
};

// The thirteen type words in the order they are compared, with their readers.
std::span<const TypeWord> typeWords();

// The reader of `word` (compared whole and case-sensitively), nullptr when there is none.
ItemReader findReader(std::span<const TypeWord> table, std::string_view word);

// The status text shown while the lines are interpreted, until a reader shows its own.
inline constexpr std::string_view kLoadingStatus = "Загрузка данных из файла...";

// Interprets the description from `ctx.lineIndex` (2) to its end: shows kLoadingStatus at 0, then, before
// each line, the progress lineIndex × 100 / line count with the last status text shown; dispatches the
// line's type word to its reader; and in the end activates worksheet 1. Throws DescriptionError (the
// line and field) when a line cannot be read; nothing after it is interpreted then.
void interpretDescription(ReportContext& ctx, std::span<const TypeWord> table = typeWords());

}  // namespace zel::reports
