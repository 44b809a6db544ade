#pragma once

// The three fixed readers of a description-driven report: each fills its sheets from the memory image in
// the data file with positions, counts, columns and ranges of its own, and reads no field of its line but
// the type word. Each leaves the context's line index alone, so the interpreter moves on by one line.

#include "reports/core/report_context.h"

namespace zel::reports {

// "Oper160C": the ONK-160С overload ring (sheet 2), КДС ring (sheet 3) and operative records (sheet 4).
void loadOper160C(ReportContext& context);

// "Oper160B": the ONK-160Б overload slots (sheet 2), the four coordinate-protection tables (sheet 3) and
// the operative ring (sheet 4).
void loadOper160B(ReportContext& context);

// "Oper140": the ONK-140М operative ring on sheet 2, oldest record first.
void loadOper140(ReportContext& context);

}  // namespace zel::reports
