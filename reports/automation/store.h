#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "reports/automation/byte_sink.h"

namespace zel::automation {

// Stores `bytes` in `folder` (made when missing) as "<stem><n><extension>" with the first n
// from 1 whose name is free, atomically: the file appears whole under its name or not at all,
// and no existing file is replaced, also when two reports store at the same moment. Returns the
// path; AutomationError naming the file and the reason (a full disk among them). The name never
// starts with a dot (leading dots of `stem` are left out). The temporary file it writes first has a
// name of fixed length, and a store removes the temporaries that stores killed before their rename
// left in `folder`.
std::filesystem::path storeNumbered(const std::filesystem::path& folder, std::string_view stem,
                                    std::string_view extension, std::string_view bytes);
// The same for a file whose bytes `write` makes into the sink it is given, a piece at a time; what `write`
// throws ends the store as well, and no file is left behind.
std::filesystem::path storeNumbered(const std::filesystem::path& folder, std::string_view stem,
                                    std::string_view extension, const std::function<void(ByteSink&)>& write);

namespace detail {
// Writes all of `bytes` to `fd`; AutomationError naming `path` when it cannot.
void writeWhole(int fd, std::string_view bytes, const std::filesystem::path& path);
}  // namespace detail

}  // namespace zel::automation
