#include "platform/main_thread_call.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

namespace zel::platform {

namespace {

struct Pending {
  std::function<void()> function;
  std::exception_ptr error;
  std::atomic<bool> done = false;
  bool abandoned = false;  // the worker stopped waiting: the window closed
};

struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool closed = false;
  int workers = 0;
  // The calls waiting for the main thread, in their order, and whether a drain is on its way there.
  std::deque<std::shared_ptr<Pending>> queue;
  std::atomic<std::size_t> queued = 0;
  bool drainPosted = false;
};

Gate& gate() {
  static Gate instance;
  return instance;
}

bool onMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app == nullptr || QThread::currentThread() == app->thread();
}

// How long the main thread keeps taking calls before it lets the event loop paint and take input again.
constexpr auto kDrainSlice = std::chrono::milliseconds(10);
// How long a thread watches for the other side before it goes to sleep. A report makes its calls in quick
// succession (a progress step every few records), and waking a sleeping thread for each costs far more than
// the call. The watch is short and never yields: on a busy machine a yield can give the core away for a whole
// time slice.
constexpr auto kWatch = std::chrono::microseconds(30);

template <typename Predicate>
bool watchFor(Predicate ready) {
  const auto end = std::chrono::steady_clock::now() + kWatch;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= end) return false;
  }
  return true;
}

void postDrain();

// Runs the waiting calls on the main thread, one after another, for one time slice.
void drain() {
  Gate& g = gate();
  const auto sliceEnd = std::chrono::steady_clock::now() + kDrainSlice;
  for (;;) {
    std::shared_ptr<Pending> next;
    {
      std::unique_lock lock(g.mutex);
      if (g.queue.empty()) {
        lock.unlock();
        watchFor([&] { return g.queued.load(std::memory_order_acquire) != 0; });
        lock.lock();
        if (g.queue.empty()) {
          g.drainPosted = false;
          return;
        }
      }
      next = std::move(g.queue.front());
      g.queue.pop_front();
      g.queued.fetch_sub(1, std::memory_order_release);
      // The window closed after the call was queued: its worker has been told, and its state may be gone.
      if (g.closed || next->abandoned) continue;
    }
    try {
      next->function();
    } catch (...) {
      next->error = std::current_exception();
    }
    {
      std::lock_guard lock(g.mutex);
      next->done.store(true, std::memory_order_release);
      g.changed.notify_all();
    }
    if (std::chrono::steady_clock::now() >= sliceEnd) {
      postDrain();  // still posted: the rest comes after the event loop's turn
      return;
    }
  }
}

void postDrain() {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { drain(); }, Qt::QueuedConnection);
}

}  // namespace

void callOnMainThread(const std::function<void()>& function) {
  Gate& g = gate();
  if (onMainThread()) {
    checkMainWindow();
    function();
    return;
  }
  auto pending = std::make_shared<Pending>();
  pending->function = function;
  bool post = false;
  {
    std::lock_guard lock(g.mutex);
    if (g.closed) throw MainWindowGone();
    g.queue.push_back(pending);
    g.queued.fetch_add(1, std::memory_order_release);
    post = !std::exchange(g.drainPosted, true);
  }
  if (post) postDrain();
  watchFor([&] { return pending->done.load(std::memory_order_acquire); });
  std::unique_lock lock(g.mutex);
  g.changed.wait(lock, [&] { return pending->done.load() || g.closed; });
  if (!pending->done) {
    pending->abandoned = true;
    throw MainWindowGone();
  }
  lock.unlock();
  if (pending->error) std::rethrow_exception(pending->error);
}

void checkMainWindow() {
  Gate& g = gate();
  std::lock_guard lock(g.mutex);
  if (g.closed) throw MainWindowGone();
}

void closeMainThreadCalls() {
  Gate& g = gate();
  std::lock_guard lock(g.mutex);
  g.closed = true;
  g.changed.notify_all();
}

void reopenMainThreadCalls() {
  Gate& g = gate();
  std::lock_guard lock(g.mutex);
  g.closed = false;
}

WorkerLifetime::WorkerLifetime() {
  Gate& g = gate();
  std::lock_guard lock(g.mutex);
  ++g.workers;
}

WorkerLifetime::~WorkerLifetime() {
  Gate& g = gate();
  std::lock_guard lock(g.mutex);
  --g.workers;
  g.changed.notify_all();
}

void closeMainThreadCallsAndWait() {
  closeMainThreadCalls();
  Gate& g = gate();
  std::unique_lock lock(g.mutex);
  g.changed.wait(lock, [&] { return g.workers == 0; });
}

int countedWorkers() {
  Gate& g = gate();
  std::lock_guard lock(g.mutex);
  return g.workers;
}

}  // namespace zel::platform
