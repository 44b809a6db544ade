#pragma once

// Where a report meets the window: the one place that words a failure for the status line, from what the
// failure carries (a description's line and field, the engine's kind of fault and its place).

#include <QString>
#include <exception>

namespace zel::reports {

// "Отчет не создан: " and what failed, where: a description line and field, the template, the worksheet,
// the range and cell, the stored file; also when memory ran out.
QString reportFailureText(const std::exception& error);

}  // namespace zel::reports
