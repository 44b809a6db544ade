#include "reports/workers/VKD_TOHKToExcel.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <optional>
#include <span>

#include "formats/file_input.h"
#include "formats/recorder_format.h"

#include "reports/core/interpreter.h"
#include "reports/core/report_context.h"
#include "reports/excel_command.h"
#include "reports/workers/report_failure.h"

namespace zel::reports {

namespace {

constexpr WorkerLook kLook{
    .excelStartText = "Запуск MS Excel...",
    .doneText = "Отчет создан.",
    .setsStatusIcon = false,
    .showsGauge = true,
    .clearsBusyFlag = false,
    .releasesExcelButton = true,
};

}  // namespace

TOHKToExcel::TOHKToExcel(ReportWindow& window, ReportStart start) : ReportWorker(window, std::move(start), kLook) {}

void TOHKToExcel::reportProgress(std::string_view status, int progress) {
  const QString text = QString::fromUtf8(status.data(), static_cast<qsizetype>(status.size()));
  // An update that changes nothing (the fixed readers send one with every record) is not sent.
  if (progress == shownProgress_ && text == shownStatus_) return;
  shownProgress_ = progress;
  shownStatus_ = text;
  // The window shows it in its turn; the worker goes on.
  post([progress, text](ReportWindow& window) {
    window.setGaugeProgress(progress);
    window.setStatusText(text);
  });
}

std::optional<ReportDescription> TOHKToExcel::readDescription() {
  const QString programDir = nativePath(start_.programDir);
  const QString name = reportDescriptionName(programDir, start_.passportLines.value(0), start_.passportLines.value(1));
  DescriptionUnread unread;
  std::optional<ReportDescription> desc = readReportDescription(QDir(programDir).filePath(name), &unread);
  if (desc) return desc;
  // Only the status line says so (with the error icon for a description too large): no gauge, and the Excel
  // button stays down.
  synchronize([&] {
    if (unread.fault == formats::InputFault::TooLarge) {
      window_.showStatusIcon(2);
      window_.setStatusText(visibleText(descriptionTooLargeText(QDir(programDir).filePath(name), unread.size)));
    } else {
      window_.setStatusText(QStringLiteral("Нет библиотеки."));
    }
  });
  return std::nullopt;
}

void TOHKToExcel::Execute() {
  const std::optional<ReportDescription> read = readDescription();
  if (!read) return;
  const ReportDescription& desc = *read;
  // Line 0 names the template; without it the report ends before the workbook is touched.
  const std::string templateName = desc.field(0, 1);
  StartExcel(QString::fromUtf8(templateName));
  ActivateSheet(1);

  // As far as a DORMEX file reaches: what lies beyond its last identification item is no part of it.
  const formats::InputFile file =
      formats::readInputFile(QFile::encodeName(nativePath(start_.currentFile)).toStdString(), formats::kNoLimit,
                             formats::layoutOf(formats::RecorderFormat::DmxFile)->fileSize);
  if (file.fault != formats::InputFault::None) {
    FailReport(QStringLiteral("Файл не найден."));
    return;
  }
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size());

  const QDate today = QDate::currentDate();
  ReportContext ctx{desc,
                    data,
                    start_.passportLines.value(0).toStdString(),
                    start_.passportLines.value(1).toStdString(),
                    start_.decimalSeparator,
                    std::chrono::year_month_day{std::chrono::year(today.year()),
                                                std::chrono::month(static_cast<unsigned>(today.month())),
                                                std::chrono::day(static_cast<unsigned>(today.day()))},
                    *this};
  interpretDescription(ctx);
  EndReport();
}

}  // namespace zel::reports
