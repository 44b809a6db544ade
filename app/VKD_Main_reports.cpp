// The Excel command, and the main window as the report workers see it.

#include <QDir>
#include <QLocale>
#include <QThread>

#include "app/VKD_Main.h"
#include "platform/drives.h"
#include "platform/sound.h"
#include "reports/excel_command.h"
#include "reports/workers/VKD_T140ToExcel.h"
#include "reports/workers/VKD_TOHKToExcel.h"

namespace {

using zel::reports::ReportFileKind;

// What a worker takes with it, copied now; the user's decimal separator serves its texts and its workbook.
zel::reports::ReportStart reportStart(const TForm_LMX_Main& form) {
  // The decimal separator is read as text and passed on only if it is exactly one character; any
  // other length falls back to '.'.
  const QString separator = QLocale().decimalPoint();
  return {form.OpenDialog_RP.fileName, form.ProgramDir, form.PassportLines, form.ReportDesc,
          separator.size() == 1 ? separator.at(0).toLatin1() : '.'};
}

// The worker is started without waiting, so the Excel command returns as soon as the thread is
// running.
void startWorker(QThread* worker) { worker->start(QThread::NormalPriority); }

}  // namespace

// The file kind decides the route: None and Refused show an error and stop, Onk140 starts its
// worker with the current passport lines and description, and Dormex first reloads both from disk.
void TForm_LMX_Main::SpeedButton_ExcelClick() {
  const QString& fileName = CurrentFile();
  switch (zel::reports::reportFileKind(fileName)) {
    case ReportFileKind::None:
      SetStatusImage(kStatusError);
      Label_Status->setText(QStringLiteral("Откройте файл для создания отчета!"));
      zel::platform::messageBox(this, QStringLiteral("Внимание!"),
                                QStringLiteral("Выберите файл *.dmx или *.bin для создания отчета!"),
                                zel::platform::MessageIcon::Information);
      return;
    case ReportFileKind::Onk140: startWorker(new zel::reports::T140ToExcel(*this, reportStart(*this))); return;
    case ReportFileKind::Refused:
      SetStatusImage(kStatusError);
      Label_Status->setText(QStringLiteral("Сохраните файл в формате \".dmx\"!"));
      zel::platform::messageBox(
          this, QStringLiteral("Ошибка"),
          QStringLiteral("Ошибка созадния отчета!\nСохраните файл в формате \".dmx\" или \".bin\"!"),
          zel::platform::MessageIcon::Error);
      return;
    case ReportFileKind::Dormex: break;
  }
  // On a read failure PassportLines and ReportDesc keep their earlier contents and no worker
  // starts.
  const auto lines = zel::reports::readDormexIdentification(zel::platform::nativeFilePath(fileName));
  if (!lines) {
    SetStatusImage(kStatusError);
    Label_Status->setText(QStringLiteral("Ошибка доступа к файлу"));
    return;
  }
  while (PassportLines.size() < lines->size()) PassportLines << QString();
  for (qsizetype line = 0; line < lines->size(); ++line) PassportLines[line] = lines->at(line);

  const QString programDir = zel::platform::nativeFilePath(ProgramDir);
  // value() gives an empty string when the list has fewer than two lines, so the name is still
  // built.
  const QString name = zel::reports::reportDescriptionName(programDir, PassportLines.value(0), PassportLines.value(1));
  zel::reports::DescriptionUnread unread;
  const auto desc = zel::reports::readReportDescription(QDir(programDir).filePath(name), &unread);
  // This check comes before the null check, so an oversized description gets its own size message
  // rather than the generic missing-library text.
  if (unread.fault == zel::formats::InputFault::TooLarge) {
    SetStatusImage(kStatusError);
    Label_Status->setText(zel::reports::descriptionTooLargeText(name, unread.size));
    return;
  }
  if (!desc) {
    // Unlike the other failures, this one leaves the status image as it was.
    Label_Status->setText(QStringLiteral("Нет библиотеки."));
    return;
  }
  // ReportDesc must be assigned before reportStart copies it, or the worker would get the previous
  // description.
  ReportDesc = *desc;
  startWorker(new zel::reports::TOHKToExcel(*this, reportStart(*this)));
}

// ---- the window as the report workers see it

void TForm_LMX_Main::setStatusText(const QString& text) { Label_Status->setText(text); }

// The methods from here on are what the workers call to report progress and finish; each one
// forwards to a window widget or helper.
void TForm_LMX_Main::showStatusIcon(int index) { SetStatusImage(index); }

void TForm_LMX_Main::setGaugeVisible(bool visible) { CGauge_Process->setVisible(visible); }

void TForm_LMX_Main::setGaugeProgress(int progress) { CGauge_Process->setValue(progress); }

void TForm_LMX_Main::releaseExcelButton() { ReleaseSpeedButton(SpeedButton_Excel); }

void TForm_LMX_Main::clearBusyFlag() { BusyFlag = 0; }

void TForm_LMX_Main::playSound(const QString& path) { zel::platform::playSoundAsync(path); }

// Every icon other than Error is shown as Information.
void TForm_LMX_Main::showMessage(const QString& caption, const QString& text, zel::reports::ReportMessageIcon icon) {
  zel::platform::messageBox(this, caption, text,
                            icon == zel::reports::ReportMessageIcon::Error ? zel::platform::MessageIcon::Error
                                                                           : zel::platform::MessageIcon::Information);
}
