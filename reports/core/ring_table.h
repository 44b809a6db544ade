#pragma once

// The ring table of a report description: a header line ("AddrCycle") and the column lines it announces
// turn a ring of fixed-size, checksummed records in the data file into one table, written in one range
// write. Rows are the good records in visiting order, from the record the ring's pointer names, with one
// wrap; every filled cell is a text, or a number as its general text is typed ("CycleInt").

#include "reports/core/report_context.h"

namespace zel::reports {

// Reads the header at `context.lineIndex` and its column lines and leaves `lineIndex` past them. A field
// that is missing or does not convert, a record size above 32, a checksum end above 31, a negative offset,
// a bit number outside 1 to 8, a column width that does not fit its value and a table larger than a
// worksheet are DescriptionErrors naming the line and field; nothing is read outside the data or a buffer.
void ReadAddrCycle(ReportContext& context);

}  // namespace zel::reports
