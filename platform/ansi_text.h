#pragma once

// Conversion between window texts and the 8-bit Windows-1251 texts of paths, INI files and recorder
// files. Every byte value has a character, so bytes read from a file and written back stay the same bytes.

#include <QByteArray>
#include <QString>

namespace zel::platform {

// Characters that Windows-1251 lacks become "?", as in recorder files.
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);

}  // namespace zel::platform
