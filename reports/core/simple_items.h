#pragma once

// The simple items of a report description. Each reads a few bytes of the data file at the offset its line
// names, renders them as a text (a scaled integer as a number) and writes them into the line's cell range
// on the line's worksheet. An item whose sheet or cells are empty, or whose offset lies at or past the end
// of the file, is passed over. A field that is missing or does not convert, a width that does not fit the
// item's buffer, a negative offset and a text longer than a cell holds are DescriptionErrors naming the line.

#include "reports/core/report_context.h"

namespace zel::reports {

void ReadInt(ReportContext& context);
void ReadUShortInt(ReportContext& context);
void ReadShortInt(ReportContext& context);
void ReadChar(ReportContext& context);
void ReadUChar(ReportContext& context);
void ReadHex(ReportContext& context);
void ReadTime(ReportContext& context);
void ReadData(ReportContext& context);
void ReadFloat(ReportContext& context);

}  // namespace zel::reports
