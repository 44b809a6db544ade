// zel-template SOURCE OUTPUT: builds a report template (.xltx) from its readable source. The source
// format is described in template_source.h.

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/templatebuild/template_source.h"

// Exit status is 2 for a wrong argument count, 1 when the source cannot be read, parsed, built or
// written, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zel-template SOURCE OUTPUT.xltx\n";
    return 2;
  }
  // Binary mode keeps the bytes unchanged; the parser strips a CR before each line's end itself.
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  try {
    const std::string bytes = zel::tools::buildTemplate(zel::tools::parseTemplateSource(text, argv[1]));
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open or write stays failed, so checking flush also covers open and
    // write.
    if (!out.flush()) {
      std::cerr << argv[2] << ": cannot be written\n";
      return 1;
    }
  } catch (const zel::tools::TemplateSourceError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  } catch (const std::exception& error) {
    // Other errors carry no position, so only the source path is put in front of them.
    std::cerr << argv[1] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
