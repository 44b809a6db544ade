// zel-scramble [--utf8] SOURCE OUTPUT: writes the installed (scrambled) form of a report description.
//
// The source is the description as the program reads it after unscrambling: Windows-1251 text (with
// --utf8: UTF-8 text, a byte-order mark at its start allowed, converted to Windows-1251 first), lines
// ending in CR LF, LF or CR, fields separated by TABs. Line 0: field 1 names the template (.xltx) beside the
// program; line 1 is not read; lines 2 on are items, field 3 their type word. The bytes 0x00 to 0x03 cannot
// be installed; the tool refuses them, and characters that Windows-1251 lacks, naming the line (from 0,
// as descriptions count their lines) and the column (from 1). The source must be a regular file no larger
// than the program reads; the output appears whole under its name, or the file there stays as it was.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <variant>

#include "formats/codepage.h"
#include "formats/file_input.h"
#include "reports/core/scrambling.h"

namespace {

// The length of the UTF-8 sequence that begins with `lead`, 1 for a byte that begins none.
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// UTF-8 to Windows-1251; false (with the line and column) at the first character that it lacks.
bool toWindows1251(std::string_view text, std::string& out, int& line, int& column) {
  line = 0;
  column = 1;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    const std::string_view character = text.substr(i, length);
    const std::string converted = zel::formats::utf8ToCp1251(character);
    if (converted.size() != 1 || zel::formats::cp1251ToUtf8(converted) != character) return false;
    out += converted;
    if (character == "\n" || (character == "\r" && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++line;
      column = 1;
    } else if (character != "\r") {
      ++column;
    }
    i += length;
  }
  return true;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Writes `bytes` to `output` through a temporary file beside it and a rename; false, with errno, when it
// cannot, and then no temporary is left.
bool writeAtomically(const std::filesystem::path& output, std::string_view bytes) {
  const std::filesystem::path folder = output.has_parent_path() ? output.parent_path() : ".";
  std::string temporary = (folder / ".zel-scramble-XXXXXX").string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool written = ::fchmod(fd, 0644) == 0;
  for (std::string_view rest = bytes; written && !rest.empty();) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      written = false;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  written = written && ::fsync(fd) == 0;
  const int closeError = ::close(fd) == 0 ? 0 : errno;
  if (written && closeError != 0) {
    errno = closeError;
    written = false;
  }
  if (written && ::rename(temporary.c_str(), output.c_str()) == 0) return true;
  const int error = errno;
  ::unlink(temporary.c_str());
  errno = error;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool utf8 = argc == 4 && std::string_view(argv[1]) == "--utf8";
  if (argc != 3 && !utf8) {
    std::cerr << "usage: zel-scramble [--utf8] SOURCE OUTPUT\n";
    return 2;
  }
  const char* sourcePath = argv[argc - 2];
  const char* outputPath = argv[argc - 1];
  zel::formats::InputFile source = zel::formats::readInputFile(sourcePath, zel::reports::kDescriptionSizeLimit);
  switch (source.fault) {
    case zel::formats::InputFault::None: break;
    case zel::formats::InputFault::Missing:
      std::cerr << sourcePath << ": нет такого файла (читается только обычный файл)\n";
      return 1;
    case zel::formats::InputFault::TooLarge:
      std::cerr << sourcePath << ": " << source.size << " байт, описание не больше "
                << zel::reports::kDescriptionSizeLimit << " байт\n";
      return 1;
    case zel::formats::InputFault::Unreadable: std::cerr << sourcePath << ": не читается\n"; return 1;
  }
  std::string text = std::move(source.bytes);
  if (utf8) {
    if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    std::string converted;
    int line = 0;
    int column = 0;
    if (!toWindows1251(text, converted, line, column)) {
      std::cerr << sourcePath << ": строка " << line << ", столбец " << column << ": знака нет в Windows-1251\n";
      return 1;
    }
    text = std::move(converted);
  }
  const auto result = zel::reports::scrambleDescription(text);
  if (const auto* refusal = std::get_if<zel::reports::ScrambleRefusal>(&result)) {
    std::cerr << sourcePath << ": строка " << refusal->line << ", столбец " << refusal->column << ": байт 0x"
              << std::hex << static_cast<int>(refusal->byte)
              << " не может быть в описании (байты от 0x00 до 0x03 никогда)\n";
    return 1;
  }
  if (!writeAtomically(outputPath, std::get<std::string>(result))) {
    std::cerr << outputPath << ": не записан: " << zel::formats::systemErrorText(errno) << "\n";
    return 1;
  }
  return 0;
}
