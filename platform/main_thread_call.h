#pragma once

// The synchronous call: a worker thread runs a function on the main thread and waits for it. An
// exception thrown there is thrown again in the worker. Once the main window is gone (closeMainThreadCalls)
// every call throws MainWindowGone in the worker instead of running, also a call that was waiting then.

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

// Throws MainWindowGone once the main window is gone: for a worker about to do work that only the window
// would show.
void checkMainWindow();

// Marks the main window gone: calls waiting now and later throw MainWindowGone. Main thread only.
void closeMainThreadCalls();
// Opens the calls again (a new main window; tests).
void reopenMainThreadCalls();

// Counts a worker that may still make calls, for as long as it lives.
class WorkerLifetime {
 public:
  WorkerLifetime();
  ~WorkerLifetime();
  WorkerLifetime(const WorkerLifetime&) = delete;
  WorkerLifetime& operator=(const WorkerLifetime&) = delete;
};

// Closes the calls and waits until every counted worker has ended (at its next call it throws and ends).
// Main thread only; for the end of the program.
void closeMainThreadCallsAndWait();

// How many counted workers live now.
int countedWorkers();

}  // namespace zel::platform
