#include "reports/automation/store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "reports/automation/error.h"

namespace zel::automation {

namespace {

using Kind = AutomationError::Kind;

// A temporary file of a store: hidden, of a fixed length whatever the report's name, so that a name that
// fits the file system fits its temporary as well.
constexpr std::string_view kTemporaryPrefix = ".zel-store-";
constexpr std::string_view kTemporaryPattern = ".zel-store-XXXXXX";

// Names taken by others while this store writes, one after the other, before it gives up.
constexpr int kMaxNamesTakenMeanwhile = 10000;

[[noreturn]] void fail(Kind kind, const std::filesystem::path& path, int error) {
  throw AutomationError(kind, path.string(), "cannot store " + path.string() + ": " + std::strerror(error),
                        static_cast<std::uint64_t>(error));
}

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  int release() { return std::exchange(fd, -1); }
};

// Gives the temporary file `from` the name `to` unless that name is taken: false when taken.
bool moveIfFree(const std::filesystem::path& from, const std::filesystem::path& to) {
  const detail::StoreCalls& calls = detail::storeCalls();
  if (calls.renameNoReplace(from.c_str(), to.c_str()) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) fail(Kind::StoreFailed, to, errno);
  // A file system without an exclusive rename: a hard link fails as well when the name is taken.
  if (calls.link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  // Neither: any other way could replace a report that another store has just given that name.
  if (errno == EPERM || errno == ENOSYS || errno == ENOTSUP || errno == EOPNOTSUPP)
    throw AutomationError(Kind::NoExclusiveStore, to.string(),
                          "cannot store " + to.string() + ": the file system cannot name a file without replacing one");
  fail(Kind::StoreFailed, to, errno);
}

// Removes the temporary `path` that a store killed before its rename left. A store holds a lock on its
// temporary from its making to its rename, so a temporary that can be locked has no store.
void removeLeftover(const std::filesystem::path& path) {
  Descriptor leftover{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY)};
  struct stat opened {};
  struct stat named {};
  if (leftover.fd < 0 || ::fstat(leftover.fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return;
  if (::flock(leftover.fd, LOCK_EX | LOCK_NB) != 0) return;  // a store is writing it
  // Still the file that was locked under that name.
  if (::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
    ::unlink(path.c_str());
}

// The numbers n of "<stem><n><extension>" that a folder holds, read once, and the free ones among them.
class NumberedNames {
 public:
  NumberedNames(const std::filesystem::path& folder, std::string_view stem, std::string_view extension)
      : folder_(folder), stem_(stem), extension_(extension) {}

  // Notes the name of a file of the folder.
  void note(std::string_view name) {
    if (name.size() <= stem_.size() + extension_.size() || !name.starts_with(stem_) || !name.ends_with(extension_))
      return;
    const std::string_view digits = name.substr(stem_.size(), name.size() - stem_.size() - extension_.size());
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Only the names this store makes: no sign, no leading zero.
    if (error == std::errc() && end == digits.data() + digits.size() && digits.front() != '0' && digits.front() != '+')
      taken_.push_back(n);
  }
  // The first free number after `n`.
  std::uint64_t freeAfter(std::uint64_t n) {
    if (!sorted_) {
      std::sort(taken_.begin(), taken_.end());
      sorted_ = true;
    }
    do ++n;
    while (std::binary_search(taken_.begin(), taken_.end(), n));
    return n;
  }
  std::filesystem::path path(std::uint64_t n) const {
    return folder_ / (std::string(stem_) + std::to_string(n) + std::string(extension_));
  }

 private:
  std::filesystem::path folder_;
  std::string_view stem_;
  std::string_view extension_;
  std::vector<std::uint64_t> taken_;
  bool sorted_ = false;
};

// Reads `folder` once: the numbered names it holds, and the temporaries that killed stores left, removed.
NumberedNames readFolder(const std::filesystem::path& folder, std::string_view stem, std::string_view extension) {
  NumberedNames names(folder, stem, extension);
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() == kTemporaryPattern.size() && name.starts_with(kTemporaryPrefix))
      removeLeftover(it->path());
    else
      names.note(name);
  }
  if (error) fail(Kind::FolderFailed, folder, error.value());
  return names;
}

// A new temporary in `folder`, locked; its name in `name`. `target` is the file it is made for.
int makeTemporary(const std::filesystem::path& folder, const std::filesystem::path& target, std::string& name) {
  for (;;) {
    name = (folder / kTemporaryPattern).string();
    Descriptor file{::mkostemp(name.data(), O_CLOEXEC)};
    if (file.fd < 0) fail(Kind::StoreFailed, target, errno);
    if (::flock(file.fd, LOCK_EX) != 0) {
      const int error = errno;
      ::unlink(name.c_str());
      fail(Kind::StoreFailed, target, error);
    }
    // A store that cleared leftovers between the making and the lock may have removed it: then another.
    struct stat status {};
    if (::fstat(file.fd, &status) == 0 && status.st_nlink > 0) return file.release();
  }
}

void writeWhole(int fd, std::string_view bytes, const std::filesystem::path& target) {
  while (!bytes.empty()) {
    const ssize_t n = detail::storeCalls().write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(Kind::StoreFailed, target, n < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// A sink into an open file, through a buffer: the bytes reach the file in large writes.
class FileSink final : public ByteSink {
 public:
  FileSink(int fd, const std::filesystem::path& target) : fd_(fd), target_(target) { buffer_.reserve(kBuffer); }

  void write(std::string_view bytes) override {
    if (buffer_.size() + bytes.size() > kBuffer) flush();
    if (bytes.size() < kBuffer) {
      buffer_ += bytes;
      return;
    }
    writeWhole(fd_, bytes, target_);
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
      if (n <= 0) fail(Kind::StoreFailed, target_, n < 0 ? errno : ENOSPC);
      bytes.remove_prefix(static_cast<std::size_t>(n));
      offset += static_cast<std::uint64_t>(n);
    }
  }
  std::uint64_t size() const override { return written_ + buffer_.size(); }

  void flush() {
    writeWhole(fd_, buffer_, target_);
    written_ += buffer_.size();
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kBuffer = std::size_t{1} << 20;
  int fd_;
  const std::filesystem::path& target_;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

// Writes the temporary `fd` through `write` and makes sure that its bytes are on the disk; the descriptor is
// closed, and the lock on the temporary kept in `lock` until it has its name.
void writeTemporary(int fd, Descriptor& lock, const std::filesystem::path& target,
                    const std::function<void(ByteSink&)>& write) {
  Descriptor file{fd};
  ::fchmod(file.fd, 0644);  // a temporary file is private; the report is an ordinary file
  FileSink sink(file.fd, target);
  try {
    write(sink);
  } catch (const AutomationError& error) {
    if (error.kind() != Kind::Other) throw;
    // The workbook could not be made: told as a store that failed.
    throw AutomationError(Kind::StoreFailed, target.string(), "cannot store " + target.string() + ": " + error.what());
  }
  sink.flush();
  const detail::StoreCalls& calls = detail::storeCalls();
  if (calls.fsync(file.fd) != 0) fail(Kind::StoreFailed, target, errno);
  lock.fd = ::dup(file.fd);  // the lock is the open file's, shared by both descriptors
  if (lock.fd < 0) fail(Kind::StoreFailed, target, errno);
  // Closed before the file has its name, so that an error that closing reports leaves no report behind.
  if (calls.close(file.release()) != 0) fail(Kind::StoreFailed, target, errno);
}

// After the file has its name `target`: its folder entry made durable and the lock let go; an error of either
// leaves the file stored, and says so.
void confirmStored(const std::filesystem::path& folder, Descriptor& lock, const std::filesystem::path& target) {
  const detail::StoreCalls& calls = detail::storeCalls();
  Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0 && calls.fsync(dir.fd) != 0 && errno != EINVAL)  // EINVAL: the folder cannot be synced
    fail(Kind::StoredUnconfirmed, target, errno);
  if (calls.close(lock.release()) != 0) fail(Kind::StoredUnconfirmed, target, errno);
}

ssize_t systemWrite(int fd, const void* bytes, std::size_t size) { return ::write(fd, bytes, size); }
int systemFsync(int fd) { return ::fsync(fd); }
int systemClose(int fd) { return ::close(fd); }
int systemRenameNoReplace(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
int systemLink(const char* from, const char* to) { return ::link(from, to); }

}  // namespace

detail::StoreCalls detail::systemStoreCalls() {
  return {systemWrite, systemFsync, systemClose, systemRenameNoReplace, systemLink};
}

detail::StoreCalls& detail::storeCalls() {
  static StoreCalls calls = systemStoreCalls();
  return calls;
}

std::filesystem::path storeNumbered(const std::filesystem::path& folder, std::string_view stem,
                                    std::string_view extension, std::string_view bytes) {
  return storeNumbered(folder, stem, extension, [&](ByteSink& sink) { sink.write(bytes); });
}

std::filesystem::path storeNumbered(const std::filesystem::path& folder, std::string_view stem,
                                    std::string_view extension, const std::function<void(ByteSink&)>& write) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) fail(Kind::FolderFailed, folder, error.value());

  // A report's name never starts with a dot, which would hide it.
  while (stem.starts_with('.')) stem.remove_prefix(1);
  NumberedNames names = readFolder(folder, stem, extension);
  std::uint64_t number = names.freeAfter(0);
  std::filesystem::path target = names.path(number);
  std::string temporary;
  const int fd = makeTemporary(folder, target, temporary);
  Descriptor lock;
  try {
    writeTemporary(fd, lock, target, write);
    for (int taken = 0; !moveIfFree(temporary, target); ++taken) {
      if (taken == kMaxNamesTakenMeanwhile) fail(Kind::StoreFailed, target, EEXIST);
      number = names.freeAfter(number);
      target = names.path(number);
    }
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  confirmStored(folder, lock, target);
  return target;
}

}  // namespace zel::automation
