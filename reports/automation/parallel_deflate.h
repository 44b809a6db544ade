#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "reports/automation/byte_sink.h"
#include "reports/automation/part_text.h"

namespace zel::automation {

struct DeflateChunk;

// One part deflated in chunks of 1 MB on the process's deflate threads while the next chunk is made, the
// last chunk on the calling thread (a small part is all last chunk). Every chunk is a raw deflate stream
// of its own that ends on a byte boundary (a sync flush), the last one closes the stream, and joined in
// their order they are one deflate stream that any reader inflates; matches across a chunk's border are
// lost, which costs a few bytes per megabyte. The part's text is written straight into the chunk being
// filled (the PartText this is), or handed over whole with deflateAll; the chunks go to the sink in
// order, a few being held at a time, and their buffers are kept for the next part.
class ParallelDeflate final : public PartText {
 public:
  ParallelDeflate(ByteSink& sink, int level);
  ~ParallelDeflate();  // waits for its chunks, also when writing the part failed

  // Deflates `data` where it lies, in place of text written into this; `data` must outlive finish().
  void deflateAll(std::string_view data);
  // Deflates what is left, here, and writes every chunk; the part's CRC-32 and size.
  std::pair<std::uint32_t, std::uint64_t> finish();

 private:
  void takeText() override;
  void launch(std::unique_ptr<DeflateChunk> chunk);
  void writeOldest();
  void write(const DeflateChunk& chunk);

  ByteSink& sink_;
  const int level_;
  std::string text_;                       // the part's text(): the buffer of the chunk being filled
  std::unique_ptr<DeflateChunk> filling_;  // holds the buffer of text_ until it is filled
  bool finished_ = false;
  std::string_view rest_;  // of the data handed over whole, for the last chunk
  struct Running {
    std::unique_ptr<DeflateChunk> chunk;
    std::future<void> done;
  };
  std::deque<Running> running_;
  std::uint32_t crc_ = 0;
  std::uint64_t size_ = 0;
};

}  // namespace zel::automation
