#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zel::automation {

// Where the bytes of a package go, in order: a file, or a string. The header of a part is written before
// its data and filled in once the data is known, with writeAt.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
  // Overwrites bytes already written, from `offset`.
  virtual void writeAt(std::uint64_t offset, std::string_view bytes) = 0;
  virtual std::uint64_t size() const = 0;
};

class StringSink final : public ByteSink {
 public:
  void write(std::string_view bytes) override { bytes_ += bytes; }
  void writeAt(std::uint64_t offset, std::string_view bytes) override {
    bytes_.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
  }
  std::uint64_t size() const override { return bytes_.size(); }
  std::string take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

}  // namespace zel::automation
