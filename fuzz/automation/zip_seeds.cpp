// zip-seeds <folder> <template>: seed inputs of the template reader fuzz target whose zip layout is unsound
// or uncommon, so that the fuzzer starts from parts that share their data and from 64-bit records: the
// template with its central directory naming its first part's data again under the name of a worksheet,
// the template closed by the 64-bit end record, a stored part whose data is another part's whole local
// entry, and two parts naming one entry of empty deflate blocks.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/automation/crafted_zip.h"

namespace {

using namespace zel::automation::test::crafted;

std::size_t field(const std::string& bytes, std::size_t at, int width) {
  std::size_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// `zip` (a file without comment) with one more directory entry: its first entry again under `name`.
std::string withFirstPartNamedAgain(const std::string& zip, const std::string& name) {
  const std::size_t end = zip.size() - 22;
  const std::size_t count = field(zip, end + 10, 2), directorySize = field(zip, end + 12, 4);
  const std::size_t directory = field(zip, end + 16, 4);
  std::string again = zip.substr(directory, 46);
  again.replace(28, 6, std::string(6, '\0'));  // no name, extra field or comment yet
  again[28] = static_cast<char>(name.size());
  std::string out = zip.substr(0, directory + directorySize) + again + name;
  put(out, 0x06054b50, 4);
  put(out, 0, 4);
  put(out, count + 1, 2);
  put(out, count + 1, 2);
  put(out, directorySize + again.size() + name.size(), 4);
  put(out, directory, 4);
  put(out, 0, 2);
  return out;
}

// `zip` (a file without comment) closed by the 64-bit end record, as some writers close every file: the end
// record's fields full, and the 64-bit record found through its locator.
std::string withEnd64(const std::string& zip) {
  const std::size_t end = zip.size() - 22;
  const std::size_t count = field(zip, end + 10, 2), directorySize = field(zip, end + 12, 4);
  const std::size_t directory = field(zip, end + 16, 4);
  return zip.substr(0, end) + end64Records(count, directorySize, directory, end);
}

bool write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: zip-seeds <folder> <template>\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::ifstream input(argv[2], std::ios::binary);
  const std::string zip((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  if (zip.size() < 22 || field(zip, zip.size() - 22, 4) != 0x06054b50) {
    std::fprintf(stderr, "%s is no zip file without comment\n", argv[2]);
    return 1;
  }
  const Entry inner = storedEntry("xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>");
  const Entry outer = storedEntry("[Content_Types].xml", local(inner));
  const std::string nested = local(outer);
  std::filesystem::create_directories(folder);
  const bool written =
      write(folder / "shared-data.xltx", withFirstPartNamedAgain(zip, "xl/worksheets/sheet9.xml")) &&
      write(folder / "end64.xltx", withEnd64(zip)) &&
      write(folder / "nested-entry.xltx",
            zipFile(nested, {central(outer, 0), central(inner, nested.size() - outer.data.size())})) &&
      write(folder / "empty-blocks.xltx", [] {
        const Entry empty = emptyBlocksEntry("xl/styles.xml", 64);
        return zipFile(local(empty), {central(empty, 0), central(Entry{"xl/theme.xml", "", 8, 0, 0}, 0, 325)});
      }());
  return written ? 0 : 1;
}
