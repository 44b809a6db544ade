#pragma once

// "ZEL.ini" in the program folder: the file list's style and the browsed folder.

#include <QString>

namespace zel::app {

inline constexpr int kDefaultListStyle = 3;  // details

struct ZelSettings {
  int listStyle = kDefaultListStyle;  // as stored; not every number names a style
  QString workDir;
};

// The file of `name` in the program folder.
QString programFile(const QString& programDir, const QString& name);

// A missing file or key gives the defaults: style 3 and `defaultWorkDir`.
ZelSettings readZelSettings(const QString& programDir, const QString& defaultWorkDir);
// False when the file could not be written.
bool writeZelSettings(const QString& programDir, const ZelSettings& settings);

}  // namespace zel::app
