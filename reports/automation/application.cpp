/*
 * Holds the one Application of the process and its settings under one mutex: program folder,
 * opener, not-opened handler and entry watch. Setters replace a setting under the lock. Readers
 * copy a setting out under the lock and call the copy only after releasing it, so a handler can
 * call back into Application without blocking on the mutex. openWorkbook copies the settings into
 * WorkbookHooks, calls the entry watch, reads the template within kTemplateSizeLimit and builds
 * the workbook from its bytes. The default opener runs xdg-open, which is watched on the main
 * thread and only started detached on any other thread.
 */
#include "reports/automation/application.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include "formats/file_input.h"
#include "reports/automation/error.h"

namespace zel::automation {

namespace {

constexpr const char* kReportsFolder = "Отчеты";

// A copy of `value` taken under `mutex`; a handler is called on the copy with the lock released.
template <class T>
T copiedUnder(std::mutex& mutex, const T& value) {
  std::lock_guard lock(mutex);
  return value;
}

std::string readTemplate(const std::filesystem::path& path) {
  formats::InputFile input = formats::readInputFile(path, kTemplateSizeLimit);
  using Kind = AutomationError::Kind;
  const auto fault = [&](Kind kind, const std::string& what, std::uint64_t number = 0) {
    // Every template error carries the template path and is marked with inTemplate(path).
    return AutomationError(kind, path, what, number).inTemplate(path);
  };
  switch (input.fault) {
    case formats::InputFault::None: return std::move(input.bytes);
    case formats::InputFault::Missing: throw fault(Kind::TemplateMissing, "template not found");
    case formats::InputFault::TooLarge:
      // The size that readInputFile reports goes into both the message and the error's number.
      throw fault(Kind::TemplateTooLarge, "template of " + std::to_string(input.size) + " bytes is too large",
                  input.size);
    // An unreadable template leaves the switch and reaches the throw below, as does any fault
    // value the switch does not list.
    case formats::InputFault::Unreadable: break;
  }
  throw fault(Kind::TemplateUnreadable, "cannot read the template");
}

}  // namespace

bool Application::openWithXdgOpen(const std::filesystem::path& file) {
  const QString program = QStringLiteral("xdg-open");
  const QStringList arguments{QString::fromStdString(file.string())};
  const QCoreApplication* app = QCoreApplication::instance();
  // Only the main thread's event loop is relied on to deliver finished. On any other thread the
  // process is started detached, and its exit code is never seen.
  if (app == nullptr || QThread::currentThread() != app->thread()) return QProcess::startDetached(program, arguments);
  // Watched from the event loop: without an application for workbooks "xdg-open" ends with an error, often
  // only after it has looked through the desktop's settings. The process is not owned by anything, so that
  // ending the program does not end an application that "xdg-open" runs in the foreground.
  auto* process = new QProcess;
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  // The process is the context object, so the slot runs on the main thread. A non-zero exit or a
  // crash calls the not-opened handler, and then the object deletes itself later.
  QObject::connect(process, &QProcess::finished, process, [process, file](int code, QProcess::ExitStatus status) {
    if (status != QProcess::NormalExit || code != 0) Application::instance().notifyNotOpened(file);
    process->deleteLater();
  });
  process->start(program, arguments);
  // A process that fails to start does not emit finished, so it is deleted here and the caller
  // gets false.
  if (!process->waitForStarted()) {
    delete process;
    return false;
  }
  return true;
}

// The default opener is set here, so openWithDesktop works before any setOpener call.
Application::Application() : opener_(openWithXdgOpen) {}

Application& Application::instance() {
  // C++ runs this initialization once even when several threads make the first call together.
  static Application application;  // made once, by whichever thread comes first
  return application;
}

std::shared_ptr<Workbook> Application::openWorkbook(const std::filesystem::path& templatePath, char decimalSeparator) {
  WorkbookHooks hooks;
  {
    std::lock_guard lock(mutex_);
    // An unset program folder leaves the hook's reportsFolder empty, so opening still succeeds and
    // only storing fails later.
    if (!programFolder_.empty()) hooks.reportsFolder = programFolder_ / kReportsFolder;
    hooks.entryWatch = entryWatch_;
    hooks.opener = opener_;
  }
  // The watch runs after the lock is released and before the template is read, so an open that
  // fails is still seen.
  if (hooks.entryWatch) hooks.entryWatch();
  const std::string bytes = readTemplate(templatePath);
  return std::make_shared<Workbook>(bytes, templatePath, decimalSeparator, std::move(hooks));
}

void Application::setProgramFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(mutex_);
  programFolder_ = folder;
}

std::filesystem::path Application::programFolder() const { return copiedUnder(mutex_, programFolder_); }

std::filesystem::path Application::reportsFolder() const {
  const std::filesystem::path folder = programFolder();
  // Before setProgramFolder this throws FolderFailed; after it, the result is the program folder
  // joined with kReportsFolder.
  if (folder.empty())
    throw AutomationError(AutomationError::Kind::FolderFailed, {}, "no program folder to store reports in");
  return folder / kReportsFolder;
}

void Application::setOpener(Opener opener) {
  std::lock_guard lock(mutex_);
  opener_ = std::move(opener);
}

bool Application::openWithDesktop(const std::filesystem::path& file) const {
  const Opener opener = copiedUnder(mutex_, opener_);
  // An empty opener gives false without calling anything.
  return opener && opener(file);
}

void Application::setNotOpenedHandler(NotOpenedHandler handler) {
  std::lock_guard lock(mutex_);
  notOpened_ = std::move(handler);
}

void Application::notifyNotOpened(const std::filesystem::path& file) const {
  // With no handler set, the notice is dropped.
  if (const NotOpenedHandler handler = copiedUnder(mutex_, notOpened_)) handler(file);
}

void Application::setEntryWatch(EntryWatch watch) {
  std::lock_guard lock(mutex_);
  entryWatch_ = std::move(watch);
}

}  // namespace zel::automation
