/*
 * Runs a report worker thread: the subclass's Execute runs on the worker thread, and every change
 * to the window goes through synchronize, which calls it on the main thread. connection_ holds the
 * workbook. StartExcel opens the template, ActivateSheet and the write methods fill it, and
 * EndReport stores and releases it, while FailReport tells the window and releases it. WorkerLook
 * picks which window parts the start and end stages touch.
 */
#include "reports/workers/report_worker.h"

#include <QDir>
#include <QScopeGuard>
#include <exception>

#include "platform/drives.h"
#include "platform/main_thread_call.h"
#include "reports/automation/application.h"
#include "reports/automation/error.h"
#include "reports/workers/report_failure.h"

namespace zel::reports {

// The newline puts the stored file's path on its own line in the message box.
QString reportNotOpenedText(const QString& storedFile) {
  return QStringLiteral("Нет программы, которая открыла бы отчет. Отчет сохранен в файле\n") +
         visibleText(platform::shownFilePath(storedFile));
}

ReportWorker::ReportWorker(ReportWindow& window, ReportStart start, const WorkerLook& look)
    : window_(window), start_(std::move(start)), look_(look) {
  // The thread frees itself when its run ends; its workbook is let go on its own thread before that.
  connect(this, &QThread::finished, this, &QObject::deleteLater);
}

ReportWorker::~ReportWorker() = default;

void ReportWorker::synchronize(const std::function<void()>& function) { platform::callOnMainThread(function); }

QString ReportWorker::nativePath(const QString& path) { return platform::nativeFilePath(path); }

void ReportWorker::run() {
  // The guard resets counted_ however run is left, including by an exception that escapes.
  const auto ended = qScopeGuard([this] { counted_.reset(); });
  try {
    Execute();
  } catch (const platform::MainWindowGone&) {
    // The window is gone: touch nothing of it.
  } catch (const std::exception& error) {
    // Wording and showing the failure can itself meet a closed window; that is swallowed so run
    // still ends normally.
    try {
      FailReport(reportFailureText(error));
    } catch (const platform::MainWindowGone&) {}
  }
  // Reached after every caught failure as well as after a normal Execute, so an early return still
  // lets the workbook go.
  connection_.release();
}

void ReportWorker::FailReport(const QString& statusText) {
  // A failure resets every window part whatever look_ says: error icon, gauge at 0 and hidden,
  // button released, busy flag cleared.
  synchronize([&] {
    window_.setStatusText(statusText);
    window_.showStatusIcon(2);
    window_.setGaugeProgress(0);
    window_.setGaugeVisible(false);
    window_.releaseExcelButton();
    window_.clearBusyFlag();
  });
  connection_.release();
}

void ReportWorker::StartExcel(const QString& templateName) {
  synchronize([&] {
    if (look_.setsStatusIcon) window_.showStatusIcon(1);
    window_.setStatusText(QString::fromUtf8(look_.excelStartText));
    if (look_.showsGauge) {
      window_.setGaugeVisible(true);
      window_.setGaugeProgress(0);
    }
  });
  // The template is looked up in the program folder, not beside the data file.
  const QString path = QDir(nativePath(start_.programDir)).filePath(templateName);
  try {
    // Only AutomationError is caught here; any other exception reaches run and fails the report.
    connection_.openTemplate(path.toStdString(), start_.decimalSeparator);
  } catch (const automation::AutomationError&) {
    // The report goes on and ends at its first sheet: this report has no workbook to write into.
    synchronize([&] {
      window_.showMessage(QStringLiteral("Ошибка"), QStringLiteral("Ошибка открытия книги Microsoft Excel!"),
                          ReportMessageIcon::Error);
    });
  }
}

// Sheet selection and the writes below go straight to connection_ on the worker thread, with no
// window call.
void ReportWorker::ActivateSheet(int sheetIndex) { connection_.setWorksheet(sheetIndex); }

void ReportWorker::writeCell(std::string_view from, std::string_view to, automation::Value value) {
  connection_.writeCell(from, to, value);
}

void ReportWorker::writeCells(std::string_view from, std::string_view to, automation::ValueArray values) {
  connection_.writeCells(from, to, std::move(values));
}

void ReportWorker::writeTable(std::string_view from, std::string_view to, automation::TableSource table) {
  connection_.writeTable(from, to, std::move(table));
}

void ReportWorker::EndReport() {
  // Stored on this thread before the window learns of the end, so that "done" means a stored file; not once
  // the window is closed.
  platform::checkMainWindow();
  // stored holds the saved file's path, or nothing when no file was stored.
  const auto stored = connection_.store();
  connection_.release();
  synchronize([&] {
    window_.setStatusText(QString::fromUtf8(look_.doneText));
    if (look_.setsStatusIcon) window_.showStatusIcon(0);
    if (look_.clearsBusyFlag) window_.clearBusyFlag();
    window_.setGaugeProgress(0);
    window_.setGaugeVisible(false);
    if (look_.releasesExcelButton) window_.releaseExcelButton();
    // Opening is tried only for a stored file; the sound plays either way.
    const bool opened = stored && automation::Application::instance().openWithDesktop(*stored);
    window_.playSound(QDir(nativePath(start_.programDir)).filePath(QStringLiteral("tada.wav")));
    // The path is shown only when a file was stored but no program opened it.
    if (stored && !opened) {
      window_.showMessage(QStringLiteral("Внимание!"), reportNotOpenedText(QString::fromStdString(stored->string())),
                          ReportMessageIcon::Information);
    }
  });
}

}  // namespace zel::reports
