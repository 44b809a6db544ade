// zel-scramble [--utf8] SOURCE OUTPUT: writes the installed (scrambled) form of a report description.
//
// The source is the description as the program reads it after unscrambling: Windows-1251 text (with
// --utf8: UTF-8 text, converted to Windows-1251 first), lines ending in CR LF, LF or CR, fields separated
// by TABs. Line 0: field 1 names the template (.xltx) beside the program; line 1 is not read; lines 2 on
// are items, field 3 their type word. The bytes 0x00 to 0x03 cannot be installed; the tool refuses them,
// and characters that Windows-1251 lacks, naming the line and column (from 1).

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>

#include "formats/codepage.h"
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
  line = 1;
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

}  // namespace

int main(int argc, char** argv) {
  const bool utf8 = argc == 4 && std::string_view(argv[1]) == "--utf8";
  if (argc != 3 && !utf8) {
    std::cerr << "usage: zel-scramble [--utf8] SOURCE OUTPUT\n";
    return 2;
  }
  const char* sourcePath = argv[argc - 2];
  const char* outputPath = argv[argc - 1];
  std::ifstream in(sourcePath, std::ios::binary);
  if (!in) {
    std::cerr << sourcePath << ": cannot be read\n";
    return 1;
  }
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (utf8) {
    std::string converted;
    int line = 0;
    int column = 0;
    if (!toWindows1251(text, converted, line, column)) {
      std::cerr << sourcePath << ":" << line << ":" << column << ": a character that Windows-1251 lacks\n";
      return 1;
    }
    text = std::move(converted);
  }
  const auto result = zel::reports::scrambleDescription(text);
  if (const auto* refusal = std::get_if<zel::reports::ScrambleRefusal>(&result)) {
    std::cerr << sourcePath << ":" << refusal->line << ":" << refusal->column << ": byte 0x" << std::hex
              << static_cast<int>(refusal->byte) << " cannot be installed (0x00 to 0x03 never can)\n";
    return 1;
  }
  const std::string& stored = std::get<std::string>(result);
  std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
  out.write(stored.data(), static_cast<std::streamsize>(stored.size()));
  if (!out.flush()) {
    std::cerr << outputPath << ": cannot be written\n";
    return 1;
  }
  return 0;
}
