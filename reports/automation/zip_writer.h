#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "reports/automation/byte_sink.h"
#include "reports/automation/part_text.h"

namespace zel::automation {

// Writes the parts of a zip file one after the other into a sink, then its central directory. Every
// part bears the time the writer was made. AutomationError when the file would need the 64-bit fields
// of zip (4 GB, 65535 parts), which no workbook comes near.
class ZipWriter {
 public:
  explicit ZipWriter(ByteSink& sink);

  // A part copied as it was stored (method 0 stored, 8 deflated); `level` only for its flags.
  void copy(const std::string& name, std::uint16_t method, std::uint32_t crc, std::uint64_t size,
            std::string_view bytes, int level);
  // A part deflated at `level` from the text that `produce` makes into the PartText it is given.
  void deflate(const std::string& name, int level, const std::function<void(PartText&)>& produce);
  // A part deflated at `level` from its bytes.
  void deflate(const std::string& name, int level, std::string_view data);
  // The central directory; the file is then complete.
  void finish();

 private:
  struct Header {
    std::uint16_t method;
    std::size_t flags;
    std::uint32_t crc;
    std::uint64_t compressed;
    std::uint64_t size;
  };
  template <typename Fill>
  void deflateWith(const std::string& name, int level, Fill fill);
  std::uint64_t begin(const std::string& name);
  void end(const std::string& name, std::uint64_t offset, const Header& header);

  ByteSink& sink_;
  std::size_t time_ = 0;
  std::size_t date_ = 0;
  std::string directory_;
  std::size_t parts_ = 0;
};

}  // namespace zel::automation
