#include "reports/automation/store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "reports/automation/error.h"

namespace zel::automation {

namespace {

constexpr int kMaxNumber = 1000000;

[[noreturn]] void fail(const std::filesystem::path& path, int error) {
  throw AutomationError("cannot store " + path.string() + ": " + std::strerror(error) +
                        (error == ENOSPC || error == EDQUOT ? " (the disk is full)" : ""));
}

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Gives the temporary file `from` the name `to` unless that name is taken: false when taken.
bool moveIfFree(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) fail(to, errno);
  // A file system without an exclusive rename: a hard link fails as well when the name is taken.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) fail(to, errno);
  // Neither: the best that such a file system allows.
  std::error_code error;
  if (std::filesystem::exists(to, error)) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) fail(to, errno);
  return true;
}

void syncFolder(const std::filesystem::path& folder) {
  Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0) ::fsync(dir.fd);
}

// A sink into an open file, through a buffer: the bytes reach the file in large writes.
class FileSink final : public ByteSink {
 public:
  FileSink(int fd, const std::filesystem::path& named) : fd_(fd), named_(named) { buffer_.reserve(kBuffer); }

  void write(std::string_view bytes) override {
    if (buffer_.size() + bytes.size() > kBuffer) flush();
    if (bytes.size() < kBuffer) {
      buffer_ += bytes;
      return;
    }
    detail::writeWhole(fd_, bytes, named_);
    written_ += bytes.size();
  }
  void writeAt(std::uint64_t offset, std::string_view bytes) override {
    if (offset >= written_) {
      buffer_.replace(static_cast<std::size_t>(offset - written_), bytes.size(), bytes);
      return;
    }
    flush();
    while (!bytes.empty()) {
      const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) fail(named_, n < 0 ? errno : ENOSPC);
      bytes.remove_prefix(static_cast<std::size_t>(n));
      offset += static_cast<std::uint64_t>(n);
    }
  }
  std::uint64_t size() const override { return written_ + buffer_.size(); }

  void flush() {
    detail::writeWhole(fd_, buffer_, named_);
    written_ += buffer_.size();
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kBuffer = std::size_t{1} << 20;
  int fd_;
  const std::filesystem::path& named_;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

}  // namespace

void detail::writeWhole(int fd, std::string_view bytes, const std::filesystem::path& path) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(path, n < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::filesystem::path storeNumbered(const std::filesystem::path& folder, std::string_view stem,
                                    std::string_view extension, std::string_view bytes) {
  return storeNumbered(folder, stem, extension, [&](ByteSink& sink) { sink.write(bytes); });
}

std::filesystem::path storeNumbered(const std::filesystem::path& folder, std::string_view stem,
                                    std::string_view extension, const std::function<void(ByteSink&)>& write) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw AutomationError("cannot create folder " + folder.string() + ": " + error.message());

  const auto named = folder / (std::string(stem) + std::string(extension));  // for messages
  // Appended rather than "literal" + string: GCC 12 at -O3 reports a false -Wrestrict inside the latter.
  std::string temporary = (folder / std::string(".").append(stem).append(".XXXXXX")).string();
  Descriptor file{::mkostemp(temporary.data(), O_CLOEXEC)};
  if (file.fd < 0) fail(named, errno);
  try {
    ::fchmod(file.fd, 0644);  // a temporary file is private; the report is an ordinary file
    FileSink sink(file.fd, named);
    write(sink);
    sink.flush();
    if (::fsync(file.fd) != 0) fail(named, errno);
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0) fail(named, errno);
    for (int n = 1; n <= kMaxNumber; ++n) {
      const auto target = folder / (std::string(stem) + std::to_string(n) + std::string(extension));
      if (moveIfFree(temporary, target)) {
        syncFolder(folder);
        return target;
      }
    }
    fail(named, EEXIST);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
}

}  // namespace zel::automation
