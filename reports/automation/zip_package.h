#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/automation/byte_sink.h"
#include "reports/automation/part_text.h"

namespace zel::automation {

// Limits on what a package may unpack to and on the memory its XML parts may take once parsed; a
// package beyond them is refused as unreadable. The largest real report, about 560,000 cells, is some
// 22 MB of worksheet XML that takes some 200 MB parsed: the defaults hold it between twice and three times.
struct PackageLimits {
  std::size_t maxParts = 10000;
  std::size_t maxPartSize = std::size_t{64} << 20;
  std::size_t maxTotalSize = std::size_t{128} << 20;  // all parts unpacked, and the deflated bytes kept with them
  std::size_t maxXmlMemory = std::size_t{512} << 20;
};

// A part whose text is made while the package is written: `produce` makes it into the PartText it is
// given, so that the part is never held whole.
using PartProducer = std::function<void(PartText& out)>;

// How hard parts are deflated: parts of `largePartSize` bytes or more, and the parts that are produced
// while writing, at `largeLevel`, the rest at `smallLevel` (1 fastest to 9 smallest). Neither is above
// zlib's default level 6, so that no part costs more time than the common writers of workbooks spend on it.
struct CompressionLevels {
  std::size_t largePartSize = std::size_t{64} << 10;
  int largeLevel = 1;
  int smallLevel = 6;
};

// The parts of a zip package, unpacked, in their stored order. Parts that are never replaced are written
// back with exactly the bytes they were read with, still compressed as the package had them.
class ZipPackage {
 public:
  // Reads a package from the bytes of a zip file; AutomationError when it is not one, is
  // damaged (parts among them that share bytes or lie outside the file) or encrypted, or exceeds `limits`.
  static ZipPackage read(std::string_view zipBytes, const PackageLimits& limits = {});

  bool contains(std::string_view name) const { return find(name) != nullptr; }
  const std::string* find(std::string_view name) const;
  const std::string& part(std::string_view name) const;  // AutomationError when missing
  void set(std::string_view name, std::string data);     // replaces, or adds at the end
  void remove(std::string_view name);
  std::vector<std::string> names() const;

  // The package as zip bytes into `sink`; the parts named in `produced` are made by their producer in
  // place of their data. AutomationError when the package needs the 64-bit fields of zip (4 GB, 65535
  // parts), which no workbook comes near.
  void write(ByteSink& sink, const std::map<std::string, PartProducer, std::less<>>& produced = {},
             const CompressionLevels& levels = {}) const;
  std::string write(const CompressionLevels& levels = {}) const;

 private:
  // A part's bytes as the package stored them, for copying them unchanged.
  struct Stored {
    std::uint16_t method = 0;  // stored (0) or deflated (8)
    std::uint32_t crc = 0;
    std::string bytes;  // deflated; a stored part's bytes are its data
  };
  struct Part {
    std::string name;
    std::string data;
    std::optional<Stored> stored;  // dropped when the part is replaced
  };
  std::vector<Part> parts_;
};

}  // namespace zel::automation
