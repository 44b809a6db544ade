#include "reports/automation/zip_package.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <future>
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
                      std::size_t& total, zip_flags_t flags = 0) {
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, index, flags));
  if (!file) throw AutomationError("package part " + name + " unreadable: " + zip_strerror(archive));
  std::string data;
  char buffer[1 << 16];
  for (;;) {
    const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
    if (n < 0) throw AutomationError("package part " + name + " damaged: " + zip_file_strerror(file.get()));
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
    if (data.size() + static_cast<std::size_t>(n) > limits.maxPartSize || total > limits.maxTotalSize)
      throw AutomationError(AutomationError::Kind::PartTooLarge, name, "package part " + name + " too large");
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

constexpr std::uint16_t kMethodDeflate = 8;

// A part deflated in chunks of 1 MB, each full one on a thread of its own while the next is made, the last one
// on the calling thread (a small part is all last chunk). Every chunk is a raw deflate stream of its own that
// ends on a byte boundary (a sync flush), the last one closes the stream, and joined in their order they are
// one deflate stream that any reader inflates; matches across a chunk's border are lost, which costs a few
// bytes per megabyte. The chunks go to the sink in order, at most a few being held at a time.
class ChunkedDeflate {
 public:
  ChunkedDeflate(ByteSink& sink, int level) : sink_(sink), level_(level) {}
  ~ChunkedDeflate() {
    for (auto& chunk : running_) chunk.wait();  // nothing outlives the part, also when writing it failed
  }
  ChunkedDeflate(const ChunkedDeflate&) = delete;
  ChunkedDeflate& operator=(const ChunkedDeflate&) = delete;

  void feed(std::string_view piece) {
    size_ += piece.size();
    if (size_ > kMaxField32) tooLarge();
    while (!piece.empty()) {
      const std::size_t take = std::min(piece.size(), kChunk - chunk_.size());
      chunk_.append(piece.substr(0, take));
      piece.remove_prefix(take);
      if (chunk_.size() == kChunk) launch();
    }
  }

  // Deflates what is left, here, and writes every chunk; the part's CRC-32 and size.
  std::pair<std::uint32_t, std::size_t> finish() {
    const Deflated last = deflateChunk(chunk_, level_, Z_FINISH);
    while (!running_.empty()) writeOldest();
    write(last);
    return {crc_, size_};
  }

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 20;
  static constexpr std::size_t kAtOnce = 2;  // chunks being deflated at once, beside the one being made

  struct Deflated {
    std::string bytes;
    std::uint32_t crc;
    std::size_t size;
  };

  static Deflated deflateChunk(const std::string& data, int level, int flush) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw AutomationError("cannot write the package: out of memory");
    Deflated out{std::string(deflateBound(&stream, data.size()) + 16, '\0'),
                 static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size())),
                 data.size()};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.bytes.data());
    stream.avail_out = static_cast<uInt>(out.bytes.size());
    const int status = deflate(&stream, flush);
    const bool done = flush == Z_FINISH ? status == Z_STREAM_END : status == Z_OK && stream.avail_in == 0;
    out.bytes.resize(out.bytes.size() - stream.avail_out);
    deflateEnd(&stream);
    if (!done) throw AutomationError("cannot write the package: the compressor failed");
    return out;
  }

  void launch() {
    if (running_.size() == kAtOnce) writeOldest();
    running_.push_back(std::async(std::launch::async, [data = std::move(chunk_), level = level_] {
      return deflateChunk(data, level, Z_SYNC_FLUSH);
    }));
    chunk_ = std::string();
    chunk_.reserve(kChunk);
  }

  void writeOldest() {
    std::future<Deflated> oldest = std::move(running_.front());
    running_.pop_front();
    write(oldest.get());
  }

  void write(const Deflated& chunk) {
    sink_.write(chunk.bytes);
    crc_ = static_cast<std::uint32_t>(crc32_combine(crc_, chunk.crc, static_cast<z_off_t>(chunk.size)));
  }

  ByteSink& sink_;
  const int level_;
  std::string chunk_;
  std::deque<std::future<Deflated>> running_;
  std::uint32_t crc_ = 0;
  std::size_t size_ = 0;
};

// The general-purpose flags of a part: names in UTF-8, and for a deflated part the compression option used.
std::size_t entryFlags(std::uint16_t method, int level) {
  if (method != kMethodDeflate) return 0x0800;
  return 0x0800 | (level < 3 ? 4 : level > 7 ? 2 : 0);
}

// Writes the parts one after the other into a sink, then the central directory.
class ZipWriter {
 public:
  explicit ZipWriter(ByteSink& sink) : sink_(sink), now_(dosTimeNow()) {}

  // A part copied as it was stored: `level` only for its flags (a stored part has none).
  void copy(const std::string& name, std::uint16_t method, std::uint32_t crc, std::size_t size, std::string_view bytes,
            int level) {
    const std::uint64_t offset = begin(name);
    sink_.write(bytes);
    end(name, offset, {method, entryFlags(method, level), crc, bytes.size(), size});
  }

  // A part deflated at `level` from the pieces that `produce` hands over.
  void deflate(const std::string& name, int level, const PartProducer& produce) {
    const std::uint64_t offset = begin(name);
    const std::uint64_t dataStart = sink_.size();
    ChunkedDeflate deflater(sink_, level);
    produce([&](std::string_view piece) { deflater.feed(piece); });
    const auto [crc, size] = deflater.finish();
    const std::uint64_t compressed = sink_.size() - dataStart;
    end(name, offset, {kMethodDeflate, entryFlags(kMethodDeflate, level), crc, compressed, size});
  }

  void finish(std::size_t parts) {
    if (parts > kMaxField16) tooLarge();
    const std::uint64_t directoryOffset = sink_.size();
    if (directoryOffset > kMaxField32 || directory_.size() > kMaxField32) tooLarge();
    const std::size_t directorySize = directory_.size();
    std::string end = std::move(directory_);
    put32(end, 0x06054b50);
    put16(end, 0);  // this disk
    put16(end, 0);  // the directory's disk
    put16(end, parts);
    put16(end, parts);
    put32(end, directorySize);
    put32(end, directoryOffset);
    put16(end, 0);  // no comment
    sink_.write(end);
  }

 private:
  struct Header {
    std::uint16_t method;
    std::size_t flags;
    std::uint32_t crc;
    std::uint64_t compressed;
    std::size_t size;
  };

  // Room for the local header, filled in by end() once the data is known.
  std::uint64_t begin(const std::string& name) {
    if (name.size() > kMaxField16) tooLarge();
    const std::uint64_t offset = sink_.size();
    if (offset > kMaxField32) tooLarge();
    sink_.write(std::string(30, '\0'));
    sink_.write(name);
    return offset;
  }

  void end(const std::string& name, std::uint64_t offset, const Header& h) {
    if (h.compressed > kMaxField32 || h.size > kMaxField32) tooLarge();
    constexpr std::size_t kVersion = 20;  // 2.0: deflate
    // The fields that the local header and the central directory share.
    std::string common;
    put16(common, kVersion);
    put16(common, h.flags);
    put16(common, h.method);
    put16(common, now_.time);
    put16(common, now_.date);
    put32(common, h.crc);
    put32(common, static_cast<std::size_t>(h.compressed));
    put32(common, h.size);
    put16(common, name.size());
    put16(common, 0);  // no extra field

    std::string local;
    put32(local, 0x04034b50);
    local += common;
    sink_.writeAt(offset, local);

    put32(directory_, 0x02014b50);
    put16(directory_, kVersion);  // made by
    directory_ += common;
    put16(directory_, 0);  // no comment
    put16(directory_, 0);  // disk
    put16(directory_, 0);  // internal attributes
    put32(directory_, 0);  // external attributes
    put32(directory_, static_cast<std::size_t>(offset));
    directory_ += name;
  }

  ByteSink& sink_;
  const DosTime now_;
  std::string directory_;
};

}  // namespace

ZipPackage ZipPackage::read(std::string_view zipBytes, const PackageLimits& limits) {
  if (zipBytes.empty()) throw AutomationError("not a zip package: the file is empty");
  Archive archive = openForReading(zipBytes);
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxParts)
    throw AutomationError(AutomationError::Kind::PartTooLarge, {}, "zip package with too many parts");
  ZipPackage package;
  std::size_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* rawName = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
    if (!rawName) throw AutomationError("zip package damaged: " + std::string(zip_strerror(archive.get())));
    std::string name = rawName;
    if (name.empty() || name.back() == '/') continue;  // folders hold nothing
    if (package.contains(name)) throw AutomationError("zip package holds " + name + " twice");
    const auto index = static_cast<zip_uint64_t>(i);
    std::string data = readEntry(archive.get(), index, name, limits, total);
    std::optional<Stored> stored;
    zip_stat_t stat;
    zip_stat_init(&stat);
    const zip_uint64_t needed = ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC;
    if (zip_stat_index(archive.get(), index, 0, &stat) == 0 && (stat.valid & needed) == needed &&
        stat.encryption_method == ZIP_EM_NONE &&
        (stat.comp_method == ZIP_CM_STORE || stat.comp_method == ZIP_CM_DEFLATE)) {
      std::size_t rawTotal = 0;
      stored = Stored{static_cast<std::uint16_t>(stat.comp_method), static_cast<std::uint32_t>(stat.crc),
                      readEntry(archive.get(), index, name, limits, rawTotal, ZIP_FL_COMPRESSED)};
    }
    package.parts_.push_back({std::move(name), std::move(data), std::move(stored)});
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
  if (it != parts_.end()) {
    it->data = std::move(data);
    it->stored.reset();
  } else {
    parts_.push_back({std::string(name), std::move(data), std::nullopt});
  }
}

void ZipPackage::remove(std::string_view name) {
  std::erase_if(parts_, [&](const Part& p) { return p.name == name; });
}

std::vector<std::string> ZipPackage::names() const {
  std::vector<std::string> result;
  for (const Part& p : parts_) result.push_back(p.name);
  return result;
}

void ZipPackage::write(ByteSink& sink, const std::map<std::string, PartProducer, std::less<>>& produced,
                       const CompressionLevels& levels) const {
  if (parts_.size() > kMaxField16) tooLarge();
  ZipWriter zip(sink);
  for (const Part& p : parts_) {
    if (const auto producer = produced.find(p.name); producer != produced.end()) {
      zip.deflate(p.name, levels.largeLevel, producer->second);
    } else if (p.stored) {
      zip.copy(p.name, p.stored->method, p.stored->crc, p.data.size(), p.stored->bytes, 6);
    } else {
      if (p.data.size() > kMaxField32) tooLarge();
      const int level = p.data.size() >= levels.largePartSize ? levels.largeLevel : levels.smallLevel;
      zip.deflate(p.name, level, [&](const PartPiece& handOn) { handOn(p.data); });
    }
  }
  zip.finish(parts_.size());
}

std::string ZipPackage::write(const CompressionLevels& levels) const {
  StringSink sink;
  write(sink, {}, levels);
  return sink.take();
}

}  // namespace zel::automation
