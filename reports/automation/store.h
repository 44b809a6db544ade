#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "reports/automation/byte_sink.h"

namespace zel::automation {

// Stores `bytes` in `folder` (made when missing) as "<stem><n><extension>" with the first n from 1 whose
// name is free, found by reading the folder once, atomically: the file appears whole under its name or not
// at all, and no existing file is replaced, also when other reports (of this process or another) store at
// the same moment; a name taken meanwhile moves the store on to the next free number. The name never starts
// with a dot (leading dots of `stem` are left out). Returns the path.
//
// Every failure is an AutomationError that says what is true afterwards: StoreFailed or NoExclusiveStore
// (nothing stored; place: the numbered file that was to be stored), FolderFailed (the folder could not be
// made or read), or StoredUnconfirmed (the file is stored whole under its name, and the system reported an
// error after that). A failure of `write` ends the store too, and no file is left behind.
//
// The temporary file written first has a name of fixed length, and a store removes the temporaries that
// stores killed before their rename left in `folder`.
std::filesystem::path storeNumbered(const std::filesystem::path& folder, std::string_view stem,
                                    std::string_view extension, std::string_view bytes);
std::filesystem::path storeNumbered(const std::filesystem::path& folder, std::string_view stem,
                                    std::string_view extension, const std::function<void(ByteSink&)>& write);

namespace detail {
// The calls to the system by which a store writes, names and closes its file; a test replaces them to make
// one fail. Each sets errno and returns −1 when it fails, as the system's do.
struct StoreCalls {
  ssize_t (*write)(int fd, const void* bytes, std::size_t size);
  int (*fsync)(int fd);  // of the file, then of its folder
  int (*close)(int fd);
  int (*renameNoReplace)(const char* from, const char* to);  // fails with EEXIST when `to` is taken
  int (*link)(const char* from, const char* to);
};
StoreCalls& storeCalls();
StoreCalls systemStoreCalls();
}  // namespace detail

}  // namespace zel::automation
