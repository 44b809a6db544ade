/*
 * Helpers that the automation tests share. They read and write whole files as raw bytes and load
 * the template workbook, or a copy of it with one part changed or removed. They also give a
 * temporary folder that deletes itself, replace one piece of text, and run shell commands with
 * POSIX single-quote quoting.
 */
#include "test_support.h"

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zel::automation::test {

// The path comes from the ZEL_TEST_TEMPLATE macro, and templateBytes reads that file again on each
// call, so every caller gets its own copy.
std::filesystem::path templatePath() { return ZEL_TEST_TEMPLATE; }

std::string templateBytes() { return readFile(templatePath()); }

std::string readFile(const std::filesystem::path& path) {
  // Binary mode keeps the zip bytes exact, with no newline translation.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return std::move(bytes).str();
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream is checked after the write, so a failed open and a short write both throw.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zel-automation-XXXXXX").string();
  // mkdtemp replaces the trailing six X characters in the buffer in place and creates the folder,
  // so the pattern string becomes the real path.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code error;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, error);
}

std::string templateWithPart(std::string_view name, std::string_view data) {
  ZipPackage package = ZipPackage::read(templateBytes());
  // Empty data means removal, so this helper cannot store an empty part.
  if (data.empty())
    package.remove(name);
  else
    package.set(name, std::string(data));
  return package.write();
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const auto at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("no " + std::string(from) + " to replace");
  return text.replace(at, from.size(), to);
}

std::string shellQuote(std::string_view text) {
  std::string quoted = "'";
  // Each quote closes the quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

int run(const std::string& command, std::string* output) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buffer;
  std::size_t n;
  // The pipe is read to its end even without an output string, so the command never blocks on a
  // full pipe.
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    if (output) output->append(buffer.data(), n);
  // pclose gives the wait status, which is 0 only for a clean exit with code 0.
  return ::pclose(pipe);
}

}  // namespace zel::automation::test
