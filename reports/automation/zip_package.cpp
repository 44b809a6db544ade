#include "reports/automation/zip_package.h"

#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <future>
#include <memory>
#include <set>

#include "reports/automation/error.h"
#include "reports/automation/zip_reader.h"

namespace zel::automation {

namespace {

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
  const std::vector<ZipEntry> entries = readZipEntries(zipBytes, limits.maxParts);
  const auto isFolder = [](const ZipEntry& e) { return e.name.empty() || e.name.back() == '/'; };  // holds nothing
  // Every byte kept counts against one budget, the parts unpacked and the deflated bytes kept to write them
  // back with, and all of it before anything is unpacked.
  std::set<std::string_view> names;
  std::uint64_t total = 0;
  for (const ZipEntry& e : entries) {
    if (isFolder(e)) continue;
    if (!names.insert(e.name).second) throw AutomationError("zip package holds " + e.name + " twice");
    const std::uint64_t kept = e.size + (e.method == kMethodDeflate ? e.compressed.size() : 0);
    if (e.size > limits.maxPartSize || kept > limits.maxTotalSize - total)
      throw AutomationError("package part " + e.name + " too large");
    total += kept;
  }
  ZipPackage package;
  package.parts_.reserve(names.size());
  for (const ZipEntry& e : entries) {
    if (isFolder(e)) continue;
    Stored stored{e.method, e.crc, e.method == kMethodDeflate ? std::string(e.compressed) : std::string()};
    package.parts_.push_back({e.name, unpackZipEntry(e), std::move(stored)});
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
      const bool deflated = p.stored->method == kMethodDeflate;
      zip.copy(p.name, p.stored->method, p.stored->crc, p.data.size(), deflated ? p.stored->bytes : p.data, 6);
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
