#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "reports/automation/zip_package.h"

namespace zel::automation::test {

// The test template built from template/parts: four worksheets, shared strings, styles, merged
// headings, formulas, a defined name and a calculation chain.
std::filesystem::path templatePath();
std::string templateBytes();

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The template's bytes with part `name` replaced by `data`, or removed when `data` is empty.
std::string templateWithPart(std::string_view name, std::string_view data);

// `text` with the first `from` replaced by `to`; `from` must be there.
std::string replaced(std::string text, std::string_view from, std::string_view to);

// Runs a command (arguments quoted for the shell) and returns its exit status; its output goes
// to `output` when given.
int run(const std::string& command, std::string* output = nullptr);
std::string shellQuote(std::string_view text);

}  // namespace zel::automation::test
