#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel::automation {

// One entry of a zip file as its central directory tells it; its data lies inside the file's bytes.
struct ZipEntry {
  std::string name;
  std::uint16_t method = 0;  // stored (0) or deflated (8)
  std::uint32_t crc = 0;
  std::uint64_t size = 0;       // unpacked
  std::string_view compressed;  // the data as stored, a view into the file's bytes
};

inline constexpr std::uint16_t kMethodStore = 0;
inline constexpr std::uint16_t kMethodDeflate = 8;

// The entries of the zip file `bytes`, in the order of its central directory, after checking the file's
// layout: every entry lies whole before the central directory, and no two entries share a byte.
// AutomationError when the file is no zip file, has more than `maxEntries` entries, is damaged, laid
// out otherwise, encrypted or compressed by a method other than deflate.
std::vector<ZipEntry> readZipEntries(std::string_view bytes, std::size_t maxEntries);

// The unpacked data of `entry`, checked against its size and CRC-32; AutomationError when it does not match.
std::string unpackZipEntry(const ZipEntry& entry);

}  // namespace zel::automation
