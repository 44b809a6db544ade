#include "formats/file_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zel::formats {

int openRegularFile(const char* path) {
  struct stat status {};
  // Looked at before opening, since opening some devices already acts on them.
  if (path == nullptr || *path == '\0' || ::stat(path, &status) != 0) return -1;
  if (!S_ISREG(status.st_mode)) {
    errno = ENOENT;
    return -1;
  }
  // Without waiting, in case the name was given to a FIFO meanwhile; then looked at once more.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    errno = ENOENT;
    return -1;
  }
  return fd;
}

InputFile readInputFile(const std::filesystem::path& path, std::uint64_t sizeLimit, std::uint64_t readUpTo) {
  InputFile input;
  const int fd = openRegularFile(path.c_str());
  if (fd < 0) {
    input.fault = InputFault::Missing;
    return input;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    ::close(fd);
    input.fault = InputFault::Unreadable;
    return input;
  }
  input.size = static_cast<std::uint64_t>(status.st_size);
  if (input.size > sizeLimit) {
    ::close(fd);
    input.fault = InputFault::TooLarge;
    return input;
  }
  // The size read above bounds the buffer; a file that grows meanwhile is read only that far.
  input.bytes.resize(static_cast<std::size_t>(std::min(input.size, readUpTo)));
  std::size_t done = 0;
  while (done < input.bytes.size()) {
    const ssize_t n = ::read(fd, input.bytes.data() + done, input.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      input.fault = InputFault::Unreadable;
      break;
    }
    if (n == 0) break;  // shrunk meanwhile
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  input.bytes.resize(input.fault == InputFault::None ? done : 0);
  return input;
}

std::string systemErrorText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "диск заполнен";
    case EACCES:
    case EPERM: return "нет доступа";
    case EROFS: return "диск только для чтения";
    case ENAMETOOLONG: return "слишком длинное имя файла";
    case ENOENT:
    case ENOTDIR: return "нет такой папки или файла";
    case EFBIG: return "файл слишком велик";
    case EISDIR: return "под этим именем папка";
    case EIO: return "ошибка ввода-вывода";
    case EEXIST: return "файл с этим именем уже есть";
    case EMFILE:
    case ENFILE: return "открыто слишком много файлов";
    default: return "ошибка системы " + std::to_string(error);
  }
}

}  // namespace zel::formats
