// zel-samples <folder> [seed]: writes sample recorder files of every format into <folder>.

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "tools/samplegen/sample_files.h"

// Returns 2 when the argument count is wrong, and EXIT_FAILURE when generation throws a
// std::exception, printing its message.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: zel-samples <folder> [seed]\n";
    return 2;
  }
  try {
    // Without a seed argument the seed is 1. A non-numeric seed makes std::stoul throw into the
    // handler below.
    const auto seed = argc == 3 ? static_cast<std::uint32_t>(std::stoul(argv[2])) : 1u;
    const auto written = zel::tools::writeSampleFolder(argv[1], seed);
    std::cout << "zel-samples: " << written.size() << " files in " << argv[1] << "\n";
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    std::cerr << "zel-samples: " << error.what() << "\n";
    return EXIT_FAILURE;
  }
}
