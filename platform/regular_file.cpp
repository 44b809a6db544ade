/*
 * Opens a QFile for reading only when formats::openRegularFile accepts its name and returns a
 * descriptor.
 */
#include "platform/regular_file.h"

#include "formats/file_input.h"

namespace zel::platform {

bool openRegularFile(QFile& file) {
  const int fd = formats::openRegularFile(QFile::encodeName(file.fileName()).constData());
  return fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
}

}  // namespace zel::platform
