#include "reports/automation/store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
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

// A temporary file of a store: hidden, of a fixed length whatever the report's name, so that a name that
// fits the file system fits its temporary as well.
constexpr std::string_view kTemporaryPrefix = ".zel-store-";
constexpr std::string_view kTemporaryPattern = ".zel-store-XXXXXX";

[[noreturn]] void fail(const std::filesystem::path& path, int error) {
  throw AutomationError(AutomationError::Kind::StoreFailed, path.string(),
                        "cannot store " + path.string() + ": " + std::strerror(error) +
                            (error == ENOSPC || error == EDQUOT ? " (the disk is full)" : ""),
                        static_cast<std::uint64_t>(error));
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

// Removes the temporaries that stores killed before their rename left in `folder`. A store holds a lock
// on its temporary from its making to its rename, so a temporary that can be locked has no store.
void removeLeftovers(const std::filesystem::path& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() != kTemporaryPattern.size() || !name.starts_with(kTemporaryPrefix)) continue;
    Descriptor leftover{::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY)};
    struct stat opened {};
    struct stat named {};
    if (leftover.fd < 0 || ::fstat(leftover.fd, &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
    if (::flock(leftover.fd, LOCK_EX | LOCK_NB) != 0) continue;  // a store is writing it
    // Still the file that was locked under that name.
    if (::lstat(it->path().c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
      ::unlink(it->path().c_str());
  }
}

// A new temporary in `folder`, locked; its name in `name`.
int makeTemporary(const std::filesystem::path& folder, const std::filesystem::path& named, std::string& name) {
  for (;;) {
    name = (folder / kTemporaryPattern).string();
    Descriptor file{::mkostemp(name.data(), O_CLOEXEC)};
    if (file.fd < 0) fail(named, errno);
    if (::flock(file.fd, LOCK_EX) != 0) {
      const int error = errno;
      ::unlink(name.c_str());
      fail(named, error);
    }
    // A store that cleared leftovers between the making and the lock may have removed it: then another.
    struct stat status {};
    if (::fstat(file.fd, &status) == 0 && status.st_nlink > 0) {
      const int fd = file.fd;
      file.fd = -1;
      return fd;
    }
  }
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

  // A report's name never starts with a dot, which would hide it.
  while (stem.starts_with('.')) stem.remove_prefix(1);
  const auto named = folder / (std::string(stem) + std::string(extension));  // for messages
  removeLeftovers(folder);
  std::string temporary;
  Descriptor file{makeTemporary(folder, named, temporary)};
  try {
    ::fchmod(file.fd, 0644);  // a temporary file is private; the report is an ordinary file
    FileSink sink(file.fd, named);
    write(sink);
    sink.flush();
    if (::fsync(file.fd) != 0) fail(named, errno);
    for (int n = 1; n <= kMaxNumber; ++n) {
      const auto target = folder / (std::string(stem) + std::to_string(n) + std::string(extension));
      if (moveIfFree(temporary, target)) {
        syncFolder(folder);
        // Closed only now: the lock shows that the temporary is in use until it has its name.
        const int fd = file.fd;
        file.fd = -1;
        if (::close(fd) != 0) fail(target, errno);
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
