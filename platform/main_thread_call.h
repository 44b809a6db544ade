#pragma once

// Calls from a worker thread to the main thread, run there one after another in the order they were made.
// The synchronous call runs a function on the main thread and waits for it; an exception thrown there is
// thrown again in the worker. The posted call queues a function and returns at once, for what the worker does
// not wait to see (a status text, the gauge). Once the main window is gone (closeMainThreadCalls) every call
// throws MainWindowGone in the worker instead of running, also a call that was waiting then, and no call
// queued earlier runs any more.

#include <QThread>
#include <functional>
#include <stdexcept>

namespace zel::platform {

class MainWindowGone : public std::runtime_error {
 public:
  MainWindowGone() : std::runtime_error("the main window is closed") {}
};

// Runs `function` on the main thread and returns when it has run; on the main thread itself it runs at
// once. Needs a running event loop on the main thread.
void callOnMainThread(const std::function<void()>& function);

// Queues `function` to run on the main thread after every call made before it, and returns; on the main
// thread itself it runs at once. It runs only while the main window is there, after the worker may be gone:
// it owns what it uses. Needs a running event loop on the main thread.
void postToMainThread(std::function<void()> function);

// Throws MainWindowGone once the main window is gone: for a worker about to do work that only the window
// would show.
void checkMainWindow();

// Marks the main window gone: calls waiting now and later throw MainWindowGone, and the queued ones are
// dropped. Safe from any thread.
void closeMainThreadCalls();
// Opens the calls again (a new main window; tests).
void reopenMainThreadCalls();

// A worker thread that may make calls, counted from when this is made (before the thread is started) until it
// is destroyed (with the thread's object, on the main thread).
class WorkerRegistration {
 public:
  explicit WorkerRegistration(QThread& thread);
  ~WorkerRegistration();
  WorkerRegistration(const WorkerRegistration&) = delete;
  WorkerRegistration& operator=(const WorkerRegistration&) = delete;

 private:
  QThread& thread_;
};

// Closes the calls and waits until every registered worker thread has ended (at its next call it throws
// and ends; one not yet running ends at its first). Main thread only; for the end of the main window.
void closeMainThreadCallsAndWait();

// How many registered workers live now.
int countedWorkers();

}  // namespace zel::platform
