// recorder-seeds <folder>: the seed inputs of the recorder file fuzz target, one for each sample of the
// generator: that sample whole, loaded as its own format, written and read again, no patches.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/samplegen/sample_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: recorder-seeds <folder>\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const auto kinds = zel::tools::sampleKinds();
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const std::size_t size = zel::tools::makeSampleFile(kinds[i].kind, 1).bytes.size();
    const int format = kinds[i].layout ? static_cast<int>(*kinds[i].layout) : 0;
    const char seed[] = {static_cast<char>(i), static_cast<char>(0x80 | format), static_cast<char>(size & 0xFF),
                         static_cast<char>((size >> 8) & 0xFF), static_cast<char>((size >> 16) & 0xFF)};
    std::ofstream(folder / ("sample" + std::to_string(i)), std::ios::binary).write(seed, sizeof seed);
  }
  return 0;
}
