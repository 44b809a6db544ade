#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zel::automation {

// Limits on what a package may unpack to and on the memory its XML parts may take once parsed; a
// package beyond them is refused as unreadable. The largest real report, about 560,000 cells, is some
// 22 MB of worksheet XML that takes some 200 MB parsed: the defaults hold it between twice and three times.
struct PackageLimits {
  std::size_t maxParts = 10000;
  std::size_t maxPartSize = std::size_t{64} << 20;
  std::size_t maxTotalSize = std::size_t{128} << 20;
  std::size_t maxXmlMemory = std::size_t{512} << 20;
};

// The parts of a zip package, unpacked, in their stored order. Parts that are never replaced are
// written back with exactly the bytes they were read with.
class ZipPackage {
 public:
  // Reads a package from the bytes of a zip file; AutomationError when it is not one, is
  // damaged or encrypted, or exceeds `limits`.
  static ZipPackage read(std::string_view zipBytes, const PackageLimits& limits = {});

  bool contains(std::string_view name) const { return find(name) != nullptr; }
  const std::string* find(std::string_view name) const;
  const std::string& part(std::string_view name) const;  // AutomationError when missing
  void set(std::string_view name, std::string data);     // replaces, or adds at the end
  void remove(std::string_view name);
  std::vector<std::string> names() const;

  // The package as zip bytes; every part deflated, parts of `largePartSize` bytes or more at
  // `largePartLevel` (1 fastest to 9 smallest), the rest at the smallest. AutomationError when the
  // package needs the 64-bit fields of zip (4 GB, 65535 parts), which no workbook comes near.
  std::string write(std::size_t largePartSize = std::size_t{1} << 20, int largePartLevel = 1) const;

 private:
  struct Part {
    std::string name;
    std::string data;
  };
  std::vector<Part> parts_;
};

}  // namespace zel::automation
