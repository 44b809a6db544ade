#pragma once

// A program folder with the ONK-140 template, a window that records what the workers do to it, and a way
// to run a worker to its end on a live event loop.

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/main_thread_call.h"
#include "reports/automation/application.h"
#include "reports/workers/report_window.h"
#include "reports/workers/report_worker.h"

namespace zel::reports::test {

namespace fs = std::filesystem;

class RecordingWindow final : public ReportWindow {
 public:
  void setStatusText(const QString& text) override { add("text " + text); }
  void showStatusIcon(int index) override { add("icon " + QString::number(index)); }
  void setGaugeVisible(bool visible) override { add(visible ? "gauge shown" : "gauge hidden"); }
  void setGaugeProgress(int progress) override {
    progressValues << progress;
    if (onCall) onCall("progress " + QString::number(progress));
  }
  void releaseExcelButton() override { add("button released"); }
  void clearBusyFlag() override { add("busy cleared"); }
  void playSound(const QString& path) override {
    add("sound " + QString::fromStdString(fs::path(path.toStdString()).filename().string()));
  }
  void showMessage(const QString& caption, const QString& text, ReportMessageIcon) override {
    add("message " + caption + ": " + text);
  }

  // Runs `hook` when the window receives the call `call`.
  std::function<void(const QString&)> onCall;
  QStringList calls;
  QList<int> progressValues;

 private:
  void add(const QString& call) {
    calls << call;
    if (onCall) onCall(call);
  }
};

class ProgramFolder {
 public:
  ProgramFolder() {
    path_ = fs::temp_directory_path() /
            ("zel-reports-" + std::to_string(QCoreApplication::applicationPid()) + "-" + std::to_string(++count_));
    fs::create_directories(path_);
    fs::copy_file(fs::path(ZEL_PROGRAM_DIR) / fs::u8path("Отчет РП ОНК-140К.xltx"),
                  path_ / fs::u8path("Отчет РП ОНК-140К.xltx"));
    automation::Application::instance().setProgramFolder(path_);
    automation::Application::instance().setOpener([this](const fs::path& file) {
      opened_ << QString::fromStdString(file.string());
      return opens;
    });
  }
  ~ProgramFolder() { fs::remove_all(path_); }

  const fs::path& path() const { return path_; }
  QString native() const { return QString::fromStdString(path_.string()); }
  fs::path reports() const { return path_ / fs::u8path("Отчеты"); }
  QStringList opened() const { return opened_; }
  bool opens = true;

 private:
  fs::path path_;
  QStringList opened_;
  static inline int count_ = 0;
};

// Starts `worker` and runs the event loop until it has freed itself.
inline void runToEnd(QThread* worker) {
  platform::reopenMainThreadCalls();
  QPointer<QThread> alive(worker);
  QEventLoop loop;
  QObject::connect(worker, &QObject::destroyed, &loop, &QEventLoop::quit);
  worker->start();
  if (alive) loop.exec();
}

}  // namespace zel::reports::test
