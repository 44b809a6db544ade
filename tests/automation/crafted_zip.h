#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zel::automation::test::crafted {

// Zip files made by hand, so that their central directory can point anywhere: each local entry is the
// bytes of local(), and the directory's entries, made by central(), name any offset.
inline void put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

struct Entry {
  std::string name;
  std::string data;  // as stored
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint32_t size = 0;  // unpacked
};

inline Entry storedEntry(std::string name, std::string data) {
  const auto crc =
      static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  const auto size = static_cast<std::uint32_t>(data.size());
  return {std::move(name), std::move(data), 0, crc, size};
}

// `blocks` empty deflate blocks, then a last one: data that unpacks to nothing.
inline Entry emptyBlocksEntry(std::string name, std::size_t blocks) {
  std::string data;
  for (std::size_t i = 0; i < blocks; ++i) data += std::string("\x00\x00\x00\xff\xff", 5);
  data += std::string("\x01\x00\x00\xff\xff", 5);
  return {std::move(name), std::move(data), 8, 0, 0};
}

inline std::string header(const Entry& e, std::size_t compressedSize) {
  std::string out;
  put(out, 20, 2);  // version needed
  put(out, 0, 2);   // flags
  put(out, e.method, 2);
  put(out, 0, 4);  // time and date
  put(out, e.crc, 4);
  put(out, compressedSize, 4);
  put(out, e.size, 4);
  put(out, e.name.size(), 2);
  put(out, 0, 2);  // no extra field
  return out;
}

inline std::string local(const Entry& e) {
  std::string out;
  put(out, 0x04034b50, 4);
  return out + header(e, e.data.size()) + e.name + e.data;
}

// A directory entry for `e` whose local header is said to be at `offset`.
inline std::string central(const Entry& e, std::uint64_t offset, std::size_t compressedSize) {
  std::string out;
  put(out, 0x02014b50, 4);
  put(out, 20, 2);  // made by
  out += header(e, compressedSize);
  put(out, 0, 2);  // no comment
  put(out, 0, 2);  // disk
  put(out, 0, 2);  // internal attributes
  put(out, 0, 4);  // external attributes
  put(out, offset, 4);
  return out + e.name;
}
inline std::string central(const Entry& e, std::uint64_t offset) { return central(e, offset, e.data.size()); }

// The local entries `locals`, then the directory `entries`.
inline std::string zipFile(const std::string& locals, const std::vector<std::string>& entries) {
  std::string directory;
  for (const std::string& e : entries) directory += e;
  std::string out = locals + directory;
  put(out, 0x06054b50, 4);
  put(out, 0, 4);  // disks
  put(out, entries.size(), 2);
  put(out, entries.size(), 2);
  put(out, directory.size(), 4);
  put(out, locals.size(), 4);
  put(out, 0, 2);
  return out;
}

// The records that close a file whose central directory of `count` entries and `directorySize` bytes starts at
// `directory` and ends at `end`, in their 64-bit form: the 64-bit end record, its locator and an end record whose
// fields are full.
inline std::string end64Records(std::uint64_t count, std::uint64_t directorySize, std::uint64_t directory,
                                std::uint64_t end) {
  std::string out;
  put(out, 0x06064b50, 4);
  put(out, 44, 8);  // the record's size after this field
  put(out, 45, 2);  // made by
  put(out, 45, 2);  // needed
  put(out, 0, 4 + 4);
  put(out, count, 8);
  put(out, count, 8);
  put(out, directorySize, 8);
  put(out, directory, 8);
  put(out, 0x07064b50, 4);  // its locator
  put(out, 0, 4);
  put(out, end, 8);
  put(out, 1, 4);
  put(out, 0x06054b50, 4);  // the end record, its fields full
  put(out, 0, 4);
  put(out, 0xFFFF, 2);
  put(out, 0xFFFF, 2);
  put(out, 0xFFFFFFFF, 4);
  put(out, 0xFFFFFFFF, 4);
  put(out, 0, 2);
  return out;
}

}  // namespace zel::automation::test::crafted
