#pragma once

// The one way the program reads a file that a user may have put anywhere: recorder files, report
// descriptions, "VersionRP.ini", templates, the settings. Only a regular file is opened (a FIFO, a device,
// a socket or a folder under the name counts as missing, so that reading never waits for a writer or reads
// without end); a file larger than its limit is refused before a byte of it is read; and a recorder file is
// read only as far as its format reaches.

#include <cstdint>
#include <filesystem>
#include <string>

namespace zel::formats {

// Opens `path` for reading (close-on-exec) when it leads, through any symbolic links, to a regular file,
// without waiting on a FIFO put there meanwhile; −1 (errno set) otherwise.
int openRegularFile(const char* path);

// How a file could not be read.
enum class InputFault {
  None,
  Missing,     // no such file, or not a regular file
  TooLarge,    // larger than the limit: nothing was read
  Unreadable,  // opened, but reading failed
};

struct InputFile {
  InputFault fault = InputFault::None;
  std::uint64_t size = 0;  // the file's size when it could be opened
  std::string bytes;       // at most `readUpTo` bytes from the start
};

inline constexpr std::uint64_t kNoLimit = UINT64_MAX;

// Reads `path`: refused as TooLarge when its size exceeds `sizeLimit`, else its first `readUpTo` bytes (all
// of it when it is shorter).
InputFile readInputFile(const std::filesystem::path& path, std::uint64_t sizeLimit, std::uint64_t readUpTo = kNoLimit);

// The system's error `error` (an errno value) in the program's words, UTF-8.
std::string systemErrorText(int error);

}  // namespace zel::formats
