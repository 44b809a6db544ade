#include "reports/automation/zip_package.h"

#include <zip.h>

#include <algorithm>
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

// The zip bytes held by an in-memory source after the archive written into it was closed.
std::string sourceBytes(zip_source_t* source) {
  if (zip_source_open(source) < 0) throw AutomationError("cannot read the written package");
  std::string bytes;
  char buffer[1 << 16];
  zip_int64_t n;
  while ((n = zip_source_read(source, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
  zip_source_close(source);
  if (n < 0) throw AutomationError("cannot read the written package");
  return bytes;
}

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
  zip_error_t error;
  zip_error_init(&error);
  Source target(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!target) throw AutomationError("cannot write the package: " + errorText(&error));
  zip_t* raw = zip_open_from_source(target.get(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!raw) throw AutomationError("cannot write the package: " + errorText(&error));
  zip_source_keep(target.get());  // the bytes are read from it after closing the archive
  Archive archive(raw);
  for (const Part& p : parts_) {
    zip_source_t* source = zip_source_buffer(archive.get(), p.data.data(), p.data.size(), 0);
    const zip_int64_t index = source ? zip_file_add(archive.get(), p.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      zip_source_free(source);
      throw AutomationError("cannot write package part " + p.name + ": " + zip_strerror(archive.get()));
    }
    const auto level = static_cast<zip_uint32_t>(p.data.size() >= largePartSize ? largePartLevel : 0);
    zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, level);
  }
  if (zip_close(archive.get()) < 0)
    throw AutomationError("cannot write the package: " + std::string(zip_strerror(archive.get())));
  archive.release();
  return sourceBytes(target.get());
}

}  // namespace zel::automation
