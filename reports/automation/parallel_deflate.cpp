#include "reports/automation/parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "reports/automation/error.h"

namespace zel::automation {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;
// Room for a chunk and the row that takes it past kChunk, so that its text is not moved while it is made.
constexpr std::size_t kChunkRoom = kChunk + (std::size_t{64} << 10);

// The deflate streams of a thread, one per level, reset for every chunk rather than made anew.
class Deflaters {
 public:
  ~Deflaters() {
    for (auto& stream : streams_)
      if (stream) deflateEnd(stream.get());
  }
  z_stream& at(int level) {
    std::unique_ptr<z_stream>& stream = streams_.at(static_cast<std::size_t>(level));
    if (stream) {
      deflateReset(stream.get());
    } else {
      auto made = std::make_unique<z_stream>();
      if (deflateInit2(made.get(), level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw AutomationError("cannot write the package: out of memory");
      stream = std::move(made);
    }
    return *stream;
  }

 private:
  std::array<std::unique_ptr<z_stream>, 10> streams_;
};

}  // namespace

// The buffers of a chunk: the text made into it, and its deflated bytes.
struct DeflateChunk {
  std::string text;
  std::string_view input;  // what is deflated: the text, or bytes handed over whole
  std::unique_ptr<char[]> out;
  std::size_t outRoom = 0;
  std::size_t outSize = 0;
  std::uint32_t crc = 0;

  void deflate(int level, int flush) {
    thread_local Deflaters deflaters;
    z_stream& stream = deflaters.at(level);
    // Room for a whole chunk however small this one is, so that the buffer is taken once; what a small
    // part leaves unused is never touched, and nothing is filled before deflate writes it.
    const std::size_t room = deflateBound(&stream, std::max(input.size(), kChunkRoom)) + 16;
    if (room > outRoom) {
      out = std::make_unique_for_overwrite<char[]>(room);
      outRoom = room;
    }
    crc = static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(input.data()), input.size()));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.get());
    stream.avail_out = static_cast<uInt>(outRoom);
    const int status = ::deflate(&stream, flush);
    const bool done = flush == Z_FINISH ? status == Z_STREAM_END : status == Z_OK && stream.avail_in == 0;
    if (!done) throw AutomationError("cannot write the package: the compressor failed");
    outSize = outRoom - stream.avail_out;
  }
};

namespace {

// A few threads that deflate the chunks of every part that any report writes, made when the first part
// needs them and kept for the life of the process, with the buffers of the chunks they last deflated. It
// is never destroyed: its threads wait for work until the process ends, and a report still writing while
// the program ends finds it there. Chunks are taken in the order they come, so several reports share it.
class DeflatePool {
 public:
  static DeflatePool& instance() {
    static DeflatePool* const pool = new DeflatePool;
    return *pool;
  }

  std::size_t threads() const { return threads_; }

  std::future<void> run(DeflateChunk& chunk, int level) {
    std::packaged_task<void()> task([&chunk, level] { chunk.deflate(level, Z_SYNC_FLUSH); });
    std::future<void> done = task.get_future();
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(task));
    }
    ready_.notify_one();
    return done;
  }

  std::unique_ptr<DeflateChunk> takeChunk() {
    {
      std::lock_guard lock(mutex_);
      if (!spare_.empty()) {
        std::unique_ptr<DeflateChunk> chunk = std::move(spare_.back());
        spare_.pop_back();
        return chunk;
      }
    }
    auto chunk = std::make_unique<DeflateChunk>();
    chunk->text.reserve(kChunkRoom);
    return chunk;
  }

  void keep(std::unique_ptr<DeflateChunk> chunk) {
    chunk->text.clear();
    chunk->input = {};
    std::lock_guard lock(mutex_);
    if (spare_.size() < kSpare) spare_.push_back(std::move(chunk));
  }

 private:
  // Enough chunks for two reports writing at once.
  static constexpr std::size_t kSpare = 10;

  DeflatePool() : threads_(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4) - 1) {
    for (std::size_t i = 0; i < threads_; ++i) std::thread([this] { work(); }).detach();
  }

  [[noreturn]] void work() {
    for (;;) {
      std::packaged_task<void()> task;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !queue_.empty(); });
        task = std::move(queue_.front());
        queue_.pop_front();
      }
      task();  // what it throws goes to its future
    }
  }

  const std::size_t threads_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::packaged_task<void()>> queue_;
  std::vector<std::unique_ptr<DeflateChunk>> spare_;
};

}  // namespace

ParallelDeflate::ParallelDeflate(ByteSink& sink, int level)
    : PartText(kChunk), sink_(sink), level_(level), filling_(DeflatePool::instance().takeChunk()) {
  text_.swap(filling_->text);
  setText(text_);
}

ParallelDeflate::~ParallelDeflate() {
  DeflatePool& pool = DeflatePool::instance();
  for (Running& running : running_) {
    running.done.wait();  // the thread deflating it still uses its buffers
    pool.keep(std::move(running.chunk));
  }
  if (!finished_) filling_->text.swap(text_);
  pool.keep(std::move(filling_));
}

void ParallelDeflate::takeText() {
  filling_->text.swap(text_);
  filling_->input = filling_->text;
  launch(std::move(filling_));
  filling_ = DeflatePool::instance().takeChunk();
  text_.swap(filling_->text);
}

void ParallelDeflate::deflateAll(std::string_view data) {
  while (data.size() > kChunk) {
    std::unique_ptr<DeflateChunk> chunk = DeflatePool::instance().takeChunk();
    chunk->input = data.substr(0, kChunk);
    data.remove_prefix(kChunk);
    launch(std::move(chunk));
  }
  rest_ = data;
}

std::pair<std::uint32_t, std::uint64_t> ParallelDeflate::finish() {
  filling_->text.swap(text_);
  finished_ = true;
  filling_->input = rest_.empty() ? std::string_view(filling_->text) : rest_;
  size_ += filling_->input.size();
  filling_->deflate(level_, Z_FINISH);
  while (!running_.empty()) writeOldest();
  write(*filling_);
  return {crc_, size_};
}

void ParallelDeflate::launch(std::unique_ptr<DeflateChunk> chunk) {
  DeflatePool& pool = DeflatePool::instance();
  if (running_.size() == pool.threads()) writeOldest();
  size_ += chunk->input.size();
  std::future<void> done = pool.run(*chunk, level_);
  running_.push_back({std::move(chunk), std::move(done)});
}

void ParallelDeflate::writeOldest() {
  Running oldest = std::move(running_.front());
  running_.pop_front();
  DeflatePool& pool = DeflatePool::instance();
  try {
    oldest.done.get();
    write(*oldest.chunk);
  } catch (...) {
    pool.keep(std::move(oldest.chunk));
    throw;
  }
  pool.keep(std::move(oldest.chunk));
}

void ParallelDeflate::write(const DeflateChunk& chunk) {
  sink_.write(std::string_view(chunk.out.get(), chunk.outSize));
  crc_ = static_cast<std::uint32_t>(crc32_combine(crc_, chunk.crc, static_cast<z_off_t>(chunk.input.size())));
}

}  // namespace zel::automation
