/*
 * Reads the central directory of a zip file held in memory, checks each entry and the local header
 * it points to, and inflates and CRC-checks a part's data. readDirectory finds the end record, or
 * the 64-bit one it points to, to learn where the directory lies. readEntry walks the directory
 * one entry at a time and returns views into the file's bytes; readZipEntries then refuses parts
 * whose bytes overlap. unpackZipEntry is a separate, later step that inflates one entry with zlib
 * in 32-bit steps. Every malformation throws AutomationError.
 */
#include "reports/automation/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "reports/automation/error.h"

namespace zel::automation {

namespace {

// The record signatures and fixed header sizes of the zip format.
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr std::uint64_t kLocalSize = 30;
constexpr std::uint64_t kCentralSize = 46;
constexpr std::uint64_t kEndSize = 22;
constexpr std::uint64_t kEnd64LocatorSize = 20;
constexpr std::uint16_t kZip64Extra = 0x0001;
// A 16- or 32-bit field that holds its maximum means the real value is in the 64-bit records.
constexpr std::uint32_t kMax16 = 0xFFFF;
constexpr std::uint32_t kMax32 = 0xFFFFFFFF;

[[noreturn]] void damaged(const std::string& what) { throw AutomationError("zip package damaged: " + what); }

// Little-endian fields of a zip file; a field past the end of its bytes makes the file damaged.
class Fields {
 public:
  explicit Fields(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t size() const { return bytes_.size(); }
  std::uint16_t u16(std::uint64_t at) const { return static_cast<std::uint16_t>(field(at, 2)); }
  std::uint32_t u32(std::uint64_t at) const { return static_cast<std::uint32_t>(field(at, 4)); }
  std::uint64_t u64(std::uint64_t at) const { return field(at, 8); }
  std::string_view bytes(std::uint64_t at, std::uint64_t count) const {
    // at is checked before the room left after it, so at plus count is never computed and cannot
    // overflow.
    if (at > bytes_.size() || bytes_.size() - at < count) damaged("a header reaches past the end of the file");
    return bytes_.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
  }

 private:
  std::uint64_t field(std::uint64_t at, unsigned width) const {
    const std::string_view b = bytes(at, width);
    std::uint64_t value = 0;
    // Bytes are read from the last one down, so the first byte ends up lowest: bytes 01 02 give
    // 0x0201.
    for (unsigned i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(b[i]);
    return value;
  }
  std::string_view bytes_;
};

// Where the central directory lies, and where it must end: the records that close the file follow it.
struct Directory {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t count = 0;
  // The offset of the end record, or of the 64-bit one, before which the directory must end.
  std::uint64_t limit = 0;
};

// The end record is the last one in the file, followed by its comment of at most 64 KB.
std::uint64_t findEndRecord(const Fields& zip) {
  if (zip.size() < kEndSize) throw AutomationError("not a zip package: it has no central directory");
  // The search goes back at most 22 + 65535 bytes from the end, the largest end record with its
  // comment, or to the start of a shorter file.
  const std::uint64_t earliest = zip.size() - std::min<std::uint64_t>(zip.size(), kEndSize + kMax16);
  for (std::uint64_t at = zip.size() - kEndSize;; --at) {
    // A signature counts only if its comment length fits in the rest of the file. The search runs
    // backwards, so the last such record wins: a 100-byte file with no comment matches at 78.
    if (zip.u32(at) == kEndSignature && at + kEndSize + zip.u16(at + 20) <= zip.size()) return at;
    if (at == earliest) break;
  }
  throw AutomationError("not a zip package: it has no central directory");
}

Directory readDirectory(const Fields& zip) {
  const std::uint64_t end = findEndRecord(zip);
  // Both disk numbers must be 0, and the entries on this disk must equal the total.
  if (zip.u16(end + 4) != 0 || zip.u16(end + 6) != 0 || zip.u16(end + 8) != zip.u16(end + 10))
    throw AutomationError("not a zip package: it spans several disks");
  // The directory offset is at 16, its size at 12 and the entry count at 10; the limit is the end
  // record itself.
  Directory directory{zip.u32(end + 16), zip.u32(end + 12), zip.u16(end + 10), end};
  if (directory.count == kMax16 || directory.size == kMax32 || directory.offset == kMax32) {
    // The 64-bit end record, found through its locator just before the end record.
    if (end < kEnd64LocatorSize || zip.u32(end - kEnd64LocatorSize) != kEnd64LocatorSignature)
      damaged("the 64-bit end record is missing");
    // The locator holds the 64-bit end record's offset 8 bytes in.
    const std::uint64_t end64 = zip.u64(end - kEnd64LocatorSize + 8);
    // The 64-bit record must lie before the end record, and it becomes the new limit.
    if (end64 >= end || zip.u32(end64) != kEnd64Signature) damaged("the 64-bit end record is missing");
    directory = {zip.u64(end64 + 48), zip.u64(end64 + 40), zip.u64(end64 + 32), end64};
  }
  // Offset plus size must not pass the limit; the check does not add, so huge 64-bit values cannot
  // wrap.
  if (directory.offset > directory.limit || directory.limit - directory.offset < directory.size)
    damaged("the central directory lies outside the file");
  return directory;
}

// The fields of a directory entry that its 64-bit extra field holds in place of the ones marked full.
void readZip64Fields(std::string_view extra, const std::string& name, std::uint64_t& size, std::uint64_t& compressed,
                     std::uint64_t& offset) {
  const Fields fields(extra);
  // Walks the extra field's id and length blocks; a trailing block shorter than 4 bytes is
  // ignored.
  for (std::uint64_t at = 0; at + 4 <= extra.size();) {
    const std::uint16_t id = fields.u16(at);
    const std::uint16_t length = fields.u16(at + 2);
    at += 4;
    if (id == kZip64Extra) {
      const Fields values(fields.bytes(at, length));
      std::uint64_t next = 0;
      // The 64-bit block holds only the fields that were full, in this order. If only the
      // compressed size and the offset were 0xFFFFFFFF, the first 8 bytes are the compressed size
      // and the next 8 the offset.
      for (std::uint64_t* value : {&size, &compressed, &offset}) {
        if (*value != kMax32) continue;
        *value = values.u64(next);
        next += 8;
      }
      // Only the first 64-bit block is used.
      return;
    }
    at += length;
  }
  // Reached only when there is no 64-bit block; a field that is still full is then refused.
  if (size == kMax32 || compressed == kMax32 || offset == kMax32) damaged("part " + name + " lacks its 64-bit sizes");
}

// A part's bytes from its local header to the end of its data.
struct Extent {
  std::uint64_t begin;
  std::uint64_t end;
  const std::string* name;
};

// The entry of the directory at `at`, which it moves past; the entry's bytes are checked to lie before
// the directory.
ZipEntry readEntry(const Fields& zip, std::uint64_t& at, const Directory& directory, Extent& extent) {
  // This sum cannot overflow, because readDirectory checked it against the limit.
  const std::uint64_t directoryEnd = directory.offset + directory.size;
  // At most 46 bytes are taken, fewer when the directory ends sooner, so a short directory is
  // reported rather than read past.
  const Fields entry(zip.bytes(at, std::min(kCentralSize, directoryEnd - at)));
  if (entry.size() < kCentralSize || entry.u32(0) != kCentralSignature)
    damaged("the central directory holds fewer parts than it says");
  const std::uint16_t nameSize = entry.u16(28);
  const std::uint16_t extraSize = entry.u16(30);
  // The fixed part plus the lengths of the name, the extra field and the comment.
  const std::uint64_t entrySize = kCentralSize + nameSize + extraSize + entry.u16(32);
  if (directoryEnd - at < entrySize) damaged("the central directory is cut short");
  ZipEntry result;
  result.name = std::string(zip.bytes(at + kCentralSize, nameSize));
  result.method = entry.u16(10);
  result.crc = entry.u32(16);
  result.size = entry.u32(24);
  std::uint64_t compressed = entry.u32(20);
  std::uint64_t offset = entry.u32(42);
  readZip64Fields(zip.bytes(at + kCentralSize + nameSize, extraSize), result.name, result.size, compressed, offset);
  at += entrySize;

  // Bit 0 of the general-purpose flags marks encryption.
  if (entry.u16(8) & 1) throw AutomationError("zip package part " + result.name + " is encrypted");
  if (result.method != kMethodStore && result.method != kMethodDeflate)
    throw AutomationError("zip package part " + result.name + " is compressed by method " +
                          std::to_string(result.method) + ", which is not supported");
  const auto outside = [&] { damaged("part " + result.name + " lies outside the file"); };
  // The local header must fit entirely before the central directory.
  if (offset > directory.offset || directory.offset - offset < kLocalSize) outside();
  if (zip.u32(offset) != kLocalSignature) damaged("part " + result.name + " has no local header");
  // The data starts after the local header's own name and extra lengths, which may differ from the
  // directory's.
  const std::uint64_t data = offset + kLocalSize + zip.u16(offset + 26) + zip.u16(offset + 28);
  // The data, taken at its compressed size, must also end before the directory.
  if (data > directory.offset || directory.offset - data < compressed) outside();
  // A stored part's two sizes must agree, since its bytes are its data.
  if (result.method == kMethodStore && compressed != result.size)
    damaged("stored part " + result.name + " is not as large as it says");
  result.compressed = zip.bytes(data, compressed);
  // readZipEntries fills in the name pointer once all entries are in place.
  extent = {offset, data + compressed, nullptr};
  return result;
}

}  // namespace

std::vector<ZipEntry> readZipEntries(std::string_view bytes, std::size_t maxEntries) {
  const Fields zip(bytes);
  const Directory directory = readDirectory(zip);
  // The count is checked before anything is reserved, so a forged count cannot cause a huge
  // allocation.
  if (directory.count > maxEntries)
    throw AutomationError(AutomationError::Kind::PartTooLarge, {}, "zip package with too many parts");
  // Each entry takes at least 46 bytes, so a count above size / 46 cannot be true; this also
  // bounds the reserve.
  if (directory.count > directory.size / kCentralSize) damaged("the central directory holds fewer parts than it says");
  std::vector<ZipEntry> entries;
  std::vector<Extent> extents;
  entries.reserve(static_cast<std::size_t>(directory.count));
  extents.reserve(static_cast<std::size_t>(directory.count));
  std::uint64_t at = directory.offset;
  for (std::uint64_t i = 0; i < directory.count; ++i)
    entries.push_back(readEntry(zip, at, directory, extents.emplace_back()));
  // The pointers are taken only after every push_back, so none of them refers to an element that
  // later moved.
  for (std::size_t i = 0; i < entries.size(); ++i) extents[i].name = &entries[i].name;
  // No two parts share a byte: a file whose directory names the same data many times would unpack it as often.
  std::stable_sort(extents.begin(), extents.end(), [](const Extent& a, const Extent& b) { return a.begin < b.begin; });
  // Once sorted by start, any overlap shows between neighbours: a part that starts before the
  // previous part's end shares bytes with it.
  for (std::size_t i = 1; i < extents.size(); ++i)
    if (extents[i].begin < extents[i - 1].end)
      damaged("parts " + *extents[i - 1].name + " and " + *extents[i].name + " share their data");
  return entries;
}

std::string unpackZipEntry(const ZipEntry& entry) {
  const auto fault = [&](const char* what) {
    return AutomationError("package part " + entry.name + " damaged: " + what);
  };
  std::string data;
  if (entry.method == kMethodStore) {
    data = entry.compressed;
  } else {
    // The buffer takes the size the directory states; ZipPackage::read checked that size against
    // its limits before unpacking anything.
    data.resize(static_cast<std::size_t>(entry.size));
    z_stream stream{};
    // Negative window bits select raw deflate data with no zlib header, as zip stores it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw AutomationError("out of memory unpacking " + entry.name);
    std::string_view in = entry.compressed;
    std::size_t outAt = 0;
    stream.next_out = reinterpret_cast<Bytef*>(data.data());
    int status = Z_OK;
    // uInt is zlib's 32-bit count type, so input and output are handed over in steps of at most
    // its maximum.
    constexpr std::size_t kStep = std::numeric_limits<uInt>::max();
    while (status == Z_OK) {
      // zlib counts in 32 bits: the input and the room for output are handed over in steps.
      if (stream.avail_in == 0 && !in.empty()) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        stream.avail_in = static_cast<uInt>(std::min(in.size(), kStep));
        in.remove_prefix(stream.avail_in);
      }
      // Room is given only up to data.size(), so inflating more than the stated size stalls
      // instead of growing the buffer.
      if (stream.avail_out == 0 && outAt < data.size()) {
        stream.next_out = reinterpret_cast<Bytef*>(data.data() + outAt);
        stream.avail_out = static_cast<uInt>(std::min(data.size() - outAt, kStep));
        outAt += stream.avail_out;
      }
      // The loop ends on Z_STREAM_END or on any error; Z_BUF_ERROR comes when no input or no room
      // is left to make progress.
      status = inflate(&stream, Z_NO_FLUSH);
    }
    // The data is whole only if the stream ended exactly as the buffer filled. With size 100, a
    // stream that ends after 80 bytes leaves 20 bytes of room and counts as smaller than stated.
    const bool whole = status == Z_STREAM_END && stream.avail_out == 0 && outAt == data.size();
    // inflateEnd runs before any throw, so the stream's memory is freed on every path.
    inflateEnd(&stream);
    if (status == Z_MEM_ERROR) throw AutomationError("out of memory unpacking " + entry.name);
    if (status == Z_BUF_ERROR) throw fault("its data is cut short or larger than it says");
    if (!whole) throw fault(status == Z_STREAM_END ? "its data is smaller than it says" : "its data is not deflate");
  }
  // The CRC covers the unpacked data for both methods; crc32_z takes a size_t length, so it needs
  // no 32-bit steps.
  if (crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()) != entry.crc)
    throw fault("its CRC-32 does not match");
  return data;
}

}  // namespace zel::automation
