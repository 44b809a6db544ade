#include "platform/main_thread_call.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace zel::platform {

namespace {

struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool closed = false;
  int workers = 0;
};

Gate& gate() {
  static Gate instance;
  return instance;
}

struct Pending {
  std::function<void()> function;
  std::exception_ptr error;
  std::atomic<bool> done = false;
  bool abandoned = false;  // the worker stopped waiting: the window closed
};

bool onMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app == nullptr || QThread::currentThread() == app->thread();
}

}  // namespace

void callOnMainThread(const std::function<void()>& function) {
  Gate& g = gate();
  if (onMainThread()) {
    {
      std::lock_guard lock(g.mutex);
      if (g.closed) throw MainWindowGone();
    }
    function();
    return;
  }
  auto pending = std::make_shared<Pending>();
  pending->function = function;
  {
    std::lock_guard lock(g.mutex);
    if (g.closed) throw MainWindowGone();
  }
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [pending] {
        Gate& g = gate();
        {
          std::lock_guard lock(g.mutex);
          // The window closed after the call was posted: the worker has been told, and its state may be
          // gone; run nothing.
          if (g.closed || pending->abandoned) return;
        }
        try {
          pending->function();
        } catch (...) {
          pending->error = std::current_exception();
        }
        std::lock_guard lock(g.mutex);
        pending->done = true;
        g.changed.notify_all();
      },
      Qt::QueuedConnection);
  // Most calls are short: yielding a little while before going to sleep spares the worker a wake-up.
  for (int spin = 0; spin < 200 && !pending->done.load(std::memory_order_acquire); ++spin) std::this_thread::yield();
  std::unique_lock lock(g.mutex);
  g.changed.wait(lock, [&] { return pending->done.load() || g.closed; });
  if (!pending->done) {
    pending->abandoned = true;
    throw MainWindowGone();
  }
  lock.unlock();
  if (pending->error) std::rethrow_exception(pending->error);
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

}  // namespace zel::platform
