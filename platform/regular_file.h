#pragma once

// Opening files that the program reads through QFile: the executable and recorder files are read only when
// they are regular files. A FIFO, a device, a socket or a folder under such a name counts as a
// file that cannot be opened, so that reading never waits for a writer or reads without end.

#include <QFile>

namespace zel::platform {

// Opens `file` (its name set) for reading when its name leads, through any symbolic links, to a regular
// file; false, and `file` closed, otherwise.
bool openRegularFile(QFile& file);

}  // namespace zel::platform
