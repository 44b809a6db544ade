#include "reports/workers/VKD_T140ToExcel.h"

#include <QFile>
#include <optional>
#include <utility>
#include <vector>

#include "formats/file_input.h"

#include "reports/core/onk140_report.h"

namespace zel::reports {

namespace {

constexpr WorkerLook kLook{
    .excelStartText = "Запуск Excel...",
    .doneText = "Создание отчета завершено",
    .setsStatusIcon = true,
    .showsGauge = false,
    .clearsBusyFlag = true,
    .releasesExcelButton = false,
};

}  // namespace

T140ToExcel::T140ToExcel(ReportWindow& window, ReportStart start) : ReportWorker(window, std::move(start), kLook) {}

void T140ToExcel::UpdateStatus() {
  // The ring sends its progress with every record; setting the gauge to the value it shows changes nothing,
  // and such an update is not sent.
  if (Progress == ShownProgress) Progress = -1;
  if (!StatusChanged && StatusImage == 0 && Progress == -1) return;
  if (Progress > -1) ShownProgress = Progress;
  // The window shows it in its turn; the worker goes on.
  post([text = StatusChanged ? std::optional<QString>(std::exchange(Status, {})) : std::nullopt, image = StatusImage,
        progress = Progress](ReportWindow& window) {
    if (text) window.setStatusText(*text);
    if (image != 0) window.showStatusIcon(image - 1);
    if (progress > -1) window.setGaugeProgress(progress);
  });
  StatusChanged = false;
  StatusImage = 0;
  Progress = -1;
}

void T140ToExcel::showStatus(const char* text, int icon) {
  Status = QString::fromUtf8(text);
  StatusImage = icon;
  StatusChanged = true;
  UpdateStatus();
}

// The readers' progress: an empty text leaves the status text as it is.
void T140ToExcel::reportProgress(std::string_view status, int progress) {
  if (!status.empty()) {
    Status = QString::fromUtf8(status.data(), static_cast<qsizetype>(status.size()));
    StatusChanged = true;
  }
  Progress = progress;
  UpdateStatus();
}

void T140ToExcel::Execute() {
  Progress = 0;
  showStatus("Поиск файла...", 2);
  // The header and the image; what lies beyond a shorter file reads as zero.
  const formats::InputFile file = formats::readInputFile(
      QFile::encodeName(nativePath(start_.currentFile)).toStdString(), formats::kNoLimit, kOnk140ReportBytes);
  if (file.fault != formats::InputFault::None) {
    FailReport(QStringLiteral("Ошибка доступа к файлу"));
    return;
  }
  const std::vector<std::uint8_t> bytes(file.bytes.begin(), file.bytes.end());

  showStatus("Запуск MS Excel...", 2);
  StartExcel(QString::fromUtf8(kTemplateName));
  showStatus("Загрузка долговременной информации...", 2);
  LoadLongTermInfo(bytes, start_.decimalSeparator, *this);
  showStatus("Загрузка оперативной информации...", 2);
  LoadOperativeInfo(bytes, start_.decimalSeparator, *this);
  ActivateSheet(1);
  EndReport();
}

}  // namespace zel::reports
