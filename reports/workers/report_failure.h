#pragma once

// Where a report meets the window: the one place that words a failure for the status line, from what the
// failure carries (a description's line and field, the engine's kind of fault and its place).

#include <QString>
#include <exception>

namespace zel::reports {

// "Отчет не создан: " and what failed, where: a description line and field, the template, the worksheet,
// the range and cell, the stored file; also when memory ran out. A report stored whole whose storing the
// system then faulted is told as stored. Files are named by their paths on this system; see visibleText.
QString reportFailureText(const std::exception& error);

// `text` with every control character (which a description's bytes or a file's name may hold) shown as
// kControlMark, so that the status line and messages show all of it, on one line.
QString visibleText(const QString& text);
inline constexpr char16_t kControlMark = u'\uFFFD';

}  // namespace zel::reports
