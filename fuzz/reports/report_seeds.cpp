// report-seeds <folder> <description source>...: the seed inputs of the report interpreter fuzz target, made
// from the installed descriptions' sources (UTF-8) and the generator's DORMEX samples: each description on
// the first 16 KB and the first 2 KB of the sample of its type, and on an empty data file; and descriptions
// whose texts multiply over large ranges: prefixes, separators and bit texts at and past what a cell holds.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "formats/codepage.h"

namespace {

// The limiter type (its index in the target's table) and the sample (from 1) of a description, by its name.
struct Target {
  const char* stem;
  char type;
  char sample;
};
constexpr Target kTargets[] = {{"tq140", 0, 1}, {"tq160C", 2, 2}, {"tq160M", 3, 3}, {"tq160B", 4, 4}};

// An input of the target: `text` (Windows-1251) as the description of an ONK-160М report on the first 2 KB of
// its sample.
void writeSeed(const std::filesystem::path& file, const std::string& text) {
  std::string seed{
      3, 3, static_cast<char>(text.size() & 0xFF), static_cast<char>(text.size() >> 8), static_cast<char>(128), 0};
  seed += text;
  std::ofstream(file, std::ios::binary) << seed;
}

// Descriptions whose texts multiply over ranges of many cells.
void writeLongTextSeeds(const std::filesystem::path& folder) {
  const std::string head = "x\tt.xltx\r\n\r\n";
  const std::string ya(1, '\xFF');  // "я"
  std::string letters;
  for (int i = 0; i < 32767; ++i) letters += ya;
  const auto item = [](const char* word, const char* width, const char* last, const std::string& prefix,
                       const std::string& separator) {
    return std::string("\t0\t\t") + word + "\t" + width + "\t\t1\tA1\t" + last + "\t" + prefix + "\t" + separator +
           "\t\r\n";
  };
  writeSeed(folder / "long-prefix", head + item("Char", "4", "XFD64", letters, ""));
  writeSeed(folder / "long-prefix-past-a-cell", head + item("Char", "4", "XFD64", letters + ya, ""));
  writeSeed(folder / "long-separator", head + item("Hex", "50", "CV1500", "", std::string(650, '.')));
  std::string four = head;
  for (const char* last : {"XFD64", "XFD128", "XFD192", "XFD256"})
    four += item("UChar", "4", last, letters.substr(0, 300), ".");
  writeSeed(folder / "long-texts-four-ranges", four);
  writeSeed(folder / "long-bit-text",
            head + "\t0\t1\tAddrCycle\t0\t500000\t1\tA1\tB500001\t8\t6\t16\r\n\t7\t\tCycleBin\t1\t3\t" +
                std::string(300, '0') + "1\t0\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: report-seeds <folder> <description source>...\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  writeLongTextSeeds(folder);
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path source = argv[i];
    std::ifstream in(source, std::ios::binary);
    const std::string text =
        zel::formats::utf8ToCp1251(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    for (const Target& target : kTargets) {
      if (source.stem() != target.stem) continue;
      // The sample cut to 16 KB (1024 × 16 bytes) and to 2 KB (128 × 16 bytes), no data.
      const char variants[][3] = {{target.sample, 0, 4}, {target.sample, static_cast<char>(128), 0}, {0, 0, 0}};
      for (std::size_t v = 0; v < std::size(variants); ++v) {
        std::string seed{
            target.type,    variants[v][0], static_cast<char>(text.size() & 0xFF), static_cast<char>(text.size() >> 8),
            variants[v][1], variants[v][2]};
        seed += text;
        std::ofstream(folder / (std::string(target.stem) + "-" + std::to_string(v)), std::ios::binary) << seed;
      }
    }
  }
  return 0;
}
