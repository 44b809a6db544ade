/*
 * Holds the parts of a zip package, unpacked in their stored order, and writes the package back.
 * read lists the entries and checks names and sizes against the limits before it unpacks any part.
 * For each part it also keeps the original method, CRC and deflated bytes. set drops that record,
 * so write copies byte for byte only the parts left untouched. Replaced or added parts are
 * deflated from their data, and produced parts from their producers.
 */
#include "reports/automation/zip_package.h"

#include <algorithm>
#include <set>

#include "reports/automation/error.h"
#include "reports/automation/zip_reader.h"
#include "reports/automation/zip_writer.h"

namespace zel::automation {

ZipPackage ZipPackage::read(std::string_view zipBytes, const PackageLimits& limits) {
  if (zipBytes.empty()) throw AutomationError("not a zip package: the file is empty");
  const std::vector<ZipEntry> entries = readZipEntries(zipBytes, limits.maxParts);
  // Folder entries are skipped entirely: they are neither checked nor kept.
  const auto isFolder = [](const ZipEntry& e) { return e.name.empty() || e.name.back() == '/'; };  // holds nothing
  // Every byte kept counts against one budget, the parts unpacked and the deflated bytes kept to write them
  // back with, and all of it before anything is unpacked.
  std::set<std::string_view> names;
  std::uint64_t total = 0;
  for (const ZipEntry& e : entries) {
    if (isFolder(e)) continue;
    if (!names.insert(e.name).second) throw AutomationError("zip package holds " + e.name + " twice");
    // A deflated part costs its unpacked size plus the deflated bytes kept; a stored part costs
    // only its size, since its bytes are its data. For example, 10 MB deflated to 2 MB counts as
    // 12 MB.
    const std::uint64_t kept = e.size + (e.method == kMethodDeflate ? e.compressed.size() : 0);
    // The test subtracts instead of adding, so it cannot overflow; total never exceeds
    // maxTotalSize.
    if (e.size > limits.maxPartSize || kept > limits.maxTotalSize - total)
      throw AutomationError(AutomationError::Kind::PartTooLarge, e.name, "package part " + e.name + " too large");
    total += kept;
  }
  ZipPackage package;
  package.parts_.reserve(names.size());
  for (const ZipEntry& e : entries) {
    if (isFolder(e)) continue;
    // The deflated bytes are copied, because zipBytes is only a view and the package does not keep
    // it.
    Stored stored{e.method, e.crc, e.method == kMethodDeflate ? std::string(e.compressed) : std::string()};
    package.parts_.push_back({e.name, unpackZipEntry(e), std::move(stored)});
  }
  return package;
}

const std::string* ZipPackage::find(std::string_view name) const {
  const auto it = std::find_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.name == name; });
  // A linear search by name; the first match is returned.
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
    // Replacing a part drops its stored bytes, so that the new data is deflated in their place.
    it->stored.reset();
  } else {
    // A new part goes last and is written after all the parts that were read.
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
  ZipWriter zip(sink);
  for (const Part& p : parts_) {
    // A producer takes precedence over the part's data and stored bytes.
    if (const auto producer = produced.find(p.name); producer != produced.end()) {
      zip.deflate(p.name, levels.largeLevel, producer->second);
    } else if (p.stored) {
      const bool deflated = p.stored->method == kMethodDeflate;
      // An untouched part keeps its method and CRC: a deflated part writes its kept deflated
      // bytes, a stored part its data.
      zip.copy(p.name, p.stored->method, p.stored->crc, p.data.size(), deflated ? p.stored->bytes : p.data, 6);
    } else {
      // With the defaults, a 100 KB part is deflated at level 1 and a 10 KB part at level 6.
      zip.deflate(p.name, p.data.size() >= levels.largePartSize ? levels.largeLevel : levels.smallLevel, p.data);
    }
  }
  zip.finish();
}

std::string ZipPackage::write(const CompressionLevels& levels) const {
  StringSink sink;
  write(sink, {}, levels);
  return sink.take();
}

}  // namespace zel::automation
