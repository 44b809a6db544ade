#include "reports/automation/zip_writer.h"

#include <ctime>

#include "reports/automation/error.h"
#include "reports/automation/parallel_deflate.h"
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
constexpr std::uint64_t kMaxField32 = 0xFFFFFFFE;
constexpr std::size_t kMaxField16 = 0xFFFF;

[[noreturn]] void tooLarge() { throw AutomationError("cannot write the package: it exceeds 4 GB or 65535 parts"); }

// The general-purpose flags of a part: names in UTF-8, and for a deflated part the compression option used.
std::size_t entryFlags(std::uint16_t method, int level) {
  if (method != kMethodDeflate) return 0x0800;
  return 0x0800 | (level < 3 ? 4 : level > 7 ? 2 : 0);
}

}  // namespace

// The time and date of now in the zip headers' DOS form; 1980-01-01, the earliest the form holds, before.
ZipWriter::ZipWriter(ByteSink& sink) : sink_(sink), date_(1 << 5 | 1) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr || local.tm_year < 80) return;
  time_ = static_cast<std::size_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  date_ = static_cast<std::size_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
}

void ZipWriter::copy(const std::string& name, std::uint16_t method, std::uint32_t crc, std::uint64_t size,
                     std::string_view bytes, int level) {
  const std::uint64_t offset = begin(name);
  sink_.write(bytes);
  end(name, offset, {method, entryFlags(method, level), crc, bytes.size(), size});
}

template <typename Fill>
void ZipWriter::deflateWith(const std::string& name, int level, Fill fill) {
  const std::uint64_t offset = begin(name);
  const std::uint64_t dataStart = sink_.size();
  ParallelDeflate deflater(sink_, level);
  fill(deflater);
  const auto [crc, size] = deflater.finish();
  end(name, offset, {kMethodDeflate, entryFlags(kMethodDeflate, level), crc, sink_.size() - dataStart, size});
}

void ZipWriter::deflate(const std::string& name, int level, const std::function<void(PartText&)>& produce) {
  deflateWith(name, level, [&](ParallelDeflate& deflater) { produce(deflater); });
}

void ZipWriter::deflate(const std::string& name, int level, std::string_view data) {
  deflateWith(name, level, [&](ParallelDeflate& deflater) { deflater.deflateAll(data); });
}

void ZipWriter::finish() {
  if (parts_ > kMaxField16) tooLarge();
  const std::uint64_t directoryOffset = sink_.size();
  if (directoryOffset > kMaxField32 || directory_.size() > kMaxField32) tooLarge();
  const std::size_t directorySize = directory_.size();
  std::string end = std::move(directory_);
  put32(end, 0x06054b50);
  put16(end, 0);  // this disk
  put16(end, 0);  // the directory's disk
  put16(end, parts_);
  put16(end, parts_);
  put32(end, directorySize);
  put32(end, static_cast<std::size_t>(directoryOffset));
  put16(end, 0);  // no comment
  sink_.write(end);
}

// Room for the local header, filled in by end() once the data is known.
std::uint64_t ZipWriter::begin(const std::string& name) {
  if (name.size() > kMaxField16 || ++parts_ > kMaxField16) tooLarge();
  const std::uint64_t offset = sink_.size();
  if (offset > kMaxField32) tooLarge();
  sink_.write(std::string(30, '\0'));
  sink_.write(name);
  return offset;
}

void ZipWriter::end(const std::string& name, std::uint64_t offset, const Header& h) {
  if (h.compressed > kMaxField32 || h.size > kMaxField32) tooLarge();
  constexpr std::size_t kVersion = 20;  // 2.0: deflate
  // The fields that the local header and the central directory share.
  std::string common;
  put16(common, kVersion);
  put16(common, h.flags);
  put16(common, h.method);
  put16(common, time_);
  put16(common, date_);
  put32(common, h.crc);
  put32(common, static_cast<std::size_t>(h.compressed));
  put32(common, static_cast<std::size_t>(h.size));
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

}  // namespace zel::automation
