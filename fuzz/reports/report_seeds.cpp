// report-seeds <folder> <description source>...: the seed inputs of the report interpreter fuzz target, made
// from the installed descriptions' sources (UTF-8) and the generator's DORMEX samples: each description on
// the first 16 KB and the first 2 KB of the sample of its type, and on an empty data file.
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: report-seeds <folder> <description source>...\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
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
