#pragma once

// What the two report workers share: a thread that frees itself when its run ends, the copy of the main
// window's state that it was started with, its spreadsheet connection (used on the worker's own thread), and
// the main-thread methods through which it reaches the window. The workers differ only in the data of WorkerLook and in
// what their Execute does.

#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/main_thread_call.h"
#include "reports/core/report_context.h"
#include "reports/core/report_output.h"
#include "reports/workers/report_window.h"
#include "reports/workers/spreadsheet_connection.h"

namespace zel::reports {

// What a worker copies from the main window when it is started, so that a later command cannot change it.
struct ReportStart {
  QString currentFile;  // drive-letter or native form
  QString programDir;   // drive-letter or native form
  QStringList passportLines;
  ReportDescription reportDesc;  // as the Excel command read it
  char decimalSeparator = '.';   // the user's, for the readers' texts and the workbook's numbers
};

// The differences between the workers' copies of the main-thread methods.
struct WorkerLook {
  const char* excelStartText;  // the status while the template opens
  const char* doneText;        // the status when the report is done
  bool setsStatusIcon;         // working icon while it runs, done icon at the end
  bool showsGauge;             // the gauge shown from the start to the end
  bool clearsBusyFlag;
  bool releasesExcelButton;
};

// The message for a stored report that no application opened; the path as this system names the file, so
// that it can be pasted into a file manager or a terminal.
QString reportNotOpenedText(const QString& storedFile);

class ReportWorker : public QThread, protected ReportOutput {
 public:
  ~ReportWorker() override;

 protected:
  ReportWorker(ReportWindow& window, ReportStart start, const WorkerLook& look);

  // The report itself, on the worker thread. Any exception ends it: the status line then says what failed.
  virtual void Execute() = 0;

  // Runs `function` on the main thread and waits; MainWindowGone once the window is closed.
  void synchronize(const std::function<void()>& function);

  // The report's steps. The window's part of each runs on the main thread in a synchronous call; the
  // workbook is opened, written and stored on the worker's thread, so that a report never holds the window.
  void StartExcel(const QString& templateName);  // opens ProgramDir + templateName
  void ActivateSheet(int sheetIndex);
  void EndReport();  // the end of a finished report: done text, gauge hidden, workbook stored and shown, chime
  // The end of a report that failed: `statusText` in the status line with the error icon, the gauge hidden,
  // the Excel button released, BusyFlag cleared, the workbook let go unshown.
  void FailReport(const QString& statusText);

  // ReportOutput for the readers: the writes go to the workbook on this thread.
  void selectSheet(int sheetIndex) override { ActivateSheet(sheetIndex); }
  void writeCell(std::string_view from, std::string_view to, automation::Value value) override;
  void writeCells(std::string_view from, std::string_view to, automation::ValueArray values) override;
  void writeTable(std::string_view from, std::string_view to, automation::TableSource table) override;

  // A path of the start's drive-letter form in native form.
  static QString nativePath(const QString& path);

  ReportWindow& window_;  // main thread only
  const ReportStart start_;
  const WorkerLook look_;
  SpreadsheetConnection connection_;  // the worker's thread only

 private:
  void run() final;

  // Counted from its construction on the main thread to the end of its run, so that the end of the main
  // window also waits for a worker that was started but has not run yet.
  std::optional<platform::WorkerLifetime> counted_{std::in_place};
};

}  // namespace zel::reports
