#include "reports/automation/zip_package.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "reports/automation/error.h"

namespace zel::automation {

namespace {

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

std::string errorText(zip_error_t* error) { return zip_error_strerror(error); }

Archive openForReading(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  Source source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error));
  if (!source) throw AutomationError("not a zip package: " + errorText(&error));
  zip_t* archive = zip_open_from_source(source.get(), ZIP_RDONLY, &error);
  if (!archive) {
    const std::string text = errorText(&error);
    zip_error_fini(&error);
    throw AutomationError("not a zip package: " + text);
  }
  source.release();  // the archive owns it now
  return Archive(archive);
}

std::string readEntry(zip_t* archive, zip_uint64_t index, const std::string& name, const PackageLimits& limits,
                      std::size_t& total) {
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, index, 0));
  if (!file) throw AutomationError("package part " + name + " unreadable: " + zip_strerror(archive));
  std::string data;
  char buffer[1 << 16];
  for (;;) {
    const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
    if (n < 0) throw AutomationError("package part " + name + " damaged: " + zip_file_strerror(file.get()));
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
    if (data.size() + static_cast<std::size_t>(n) > limits.maxPartSize || total > limits.maxTotalSize)
      throw AutomationError("package part " + name + " too large");
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

// Little-endian fields of the zip headers.
void put16(std::string& out, std::size_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}
void put32(std::string& out, std::size_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16 & 0xFFFF);
}

// Past these a zip file needs 64-bit fields, which no workbook comes near.
constexpr std::size_t kMaxField32 = 0xFFFFFFFE;
constexpr std::size_t kMaxField16 = 0xFFFF;

[[noreturn]] void tooLarge() { throw AutomationError("cannot write the package: it exceeds 4 GB or 65535 parts"); }

// The time and date of now in the zip headers' DOS form.
struct DosTime {
  std::size_t time = 0;
  std::size_t date = 1 << 5 | 1;  // 1980-01-01, the earliest the form holds
};
DosTime dosTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr || local.tm_year < 80) return {};
  return {static_cast<std::size_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2),
          static_cast<std::size_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday)};
}

// One raw deflate stream for all the parts of a package, reset between them: its state (some 256 KB)
// is made once per package rather than once per part.
class Deflater {
 public:
  Deflater() {
    if (deflateInit2(&stream_, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw AutomationError("cannot write the package: out of memory");
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Appends `data` deflated at `level` to `out`.
  void append(std::string& out, std::string_view data, int level) {
    if (deflateReset(&stream_) != Z_OK || deflateParams(&stream_, level, Z_DEFAULT_STRATEGY) != Z_OK)
      throw AutomationError("cannot write the package: the compressor failed");
    constexpr std::size_t kStep = std::size_t{1} << 20;
    std::size_t consumed = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
      if (stream_.avail_in == 0) {
        const std::size_t take = std::min(data.size() - consumed, kStep);
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + consumed));
        stream_.avail_in = static_cast<uInt>(take);
        consumed += take;
      }
      const std::size_t room = std::min<std::size_t>(deflateBound(&stream_, stream_.avail_in), kStep);
      const std::size_t at = out.size();
      out.resize(at + room);
      stream_.next_out = reinterpret_cast<Bytef*>(out.data() + at);
      stream_.avail_out = static_cast<uInt>(room);
      status = deflate(&stream_, consumed == data.size() ? Z_FINISH : Z_NO_FLUSH);
      out.resize(at + room - stream_.avail_out);
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
        throw AutomationError("cannot write the package: the compressor failed");
    }
  }

 private:
  z_stream stream_{};
};

// The general-purpose flags of a deflated part: names in UTF-8, and the compression option used.
std::size_t entryFlags(int level) { return 0x0800 | (level < 3 ? 4 : level > 7 ? 2 : 0); }

}  // namespace

ZipPackage ZipPackage::read(std::string_view zipBytes, const PackageLimits& limits) {
  if (zipBytes.empty()) throw AutomationError("not a zip package: the file is empty");
  Archive archive = openForReading(zipBytes);
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxParts)
    throw AutomationError("zip package with too many parts");
  ZipPackage package;
  std::size_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* rawName = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
    if (!rawName) throw AutomationError("zip package damaged: " + std::string(zip_strerror(archive.get())));
    std::string name = rawName;
    if (name.empty() || name.back() == '/') continue;  // folders hold nothing
    if (package.contains(name)) throw AutomationError("zip package holds " + name + " twice");
    std::string data = readEntry(archive.get(), static_cast<zip_uint64_t>(i), name, limits, total);
    package.parts_.push_back({std::move(name), std::move(data)});
  }
  return package;
}

const std::string* ZipPackage::find(std::string_view name) const {
  const auto it = std::find_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.name == name; });
  return it == parts_.end() ? nullptr : &it->data;
}

const std::string& ZipPackage::part(std::string_view name) const {
  if (const std::string* data = find(name)) return *data;
  throw AutomationError("package part " + std::string(name) + " missing");
}

void ZipPackage::set(std::string_view name, std::string data) {
  const auto it = std::find_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.name == name; });
  if (it != parts_.end())
    it->data = std::move(data);
  else
    parts_.push_back({std::string(name), std::move(data)});
}

void ZipPackage::remove(std::string_view name) {
  std::erase_if(parts_, [&](const Part& p) { return p.name == name; });
}

std::vector<std::string> ZipPackage::names() const {
  std::vector<std::string> result;
  for (const Part& p : parts_) result.push_back(p.name);
  return result;
}

std::string ZipPackage::write(std::size_t largePartSize, int largePartLevel) const {
  if (parts_.size() > kMaxField16) tooLarge();
  constexpr std::size_t kVersion = 20;  // 2.0: deflate
  constexpr std::size_t kMethodDeflate = 8;
  const DosTime now = dosTimeNow();
  Deflater deflater;
  std::string bytes;
  std::string directory;
  for (const Part& p : parts_) {
    if (p.name.size() > kMaxField16 || p.data.size() > kMaxField32) tooLarge();
    const int level = p.data.size() >= largePartSize ? largePartLevel : Z_BEST_COMPRESSION;
    const std::size_t crc = crc32_z(0, reinterpret_cast<const Bytef*>(p.data.data()), p.data.size());
    const std::size_t offset = bytes.size();
    if (offset > kMaxField32) tooLarge();
    bytes.append(30, '\0');  // the local header, filled in once the compressed size is known
    bytes += p.name;
    const std::size_t dataStart = bytes.size();
    deflater.append(bytes, p.data, level);
    const std::size_t compressed = bytes.size() - dataStart;
    if (compressed > kMaxField32) tooLarge();

    // The fields that the local header and the central directory share.
    std::string common;
    put16(common, kVersion);
    put16(common, entryFlags(level));
    put16(common, kMethodDeflate);
    put16(common, now.time);
    put16(common, now.date);
    put32(common, crc);
    put32(common, compressed);
    put32(common, p.data.size());
    put16(common, p.name.size());
    put16(common, 0);  // no extra field

    std::string local;
    put32(local, 0x04034b50);
    local += common;
    bytes.replace(offset, local.size(), local);

    put32(directory, 0x02014b50);
    put16(directory, kVersion);  // made by
    directory += common;
    put16(directory, 0);  // no comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory += p.name;
  }
  const std::size_t directoryOffset = bytes.size();
  if (directoryOffset > kMaxField32 || directory.size() > kMaxField32) tooLarge();
  bytes += directory;
  put32(bytes, 0x06054b50);
  put16(bytes, 0);  // this disk
  put16(bytes, 0);  // the directory's disk
  put16(bytes, parts_.size());
  put16(bytes, parts_.size());
  put32(bytes, directory.size());
  put32(bytes, directoryOffset);
  put16(bytes, 0);  // no comment
  return bytes;
}

}  // namespace zel::automation
