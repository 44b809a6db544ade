#pragma once

// The ONK-140 report worker: reads a ".bin" recorder file itself and writes the fixed report workbook.

#include "reports/workers/report_worker.h"

namespace zel::reports {

class T140ToExcel final : public ReportWorker {
 public:
  // The worker starts when start() is called, and frees itself when its run ends.
  T140ToExcel(ReportWindow& window, ReportStart start);

  static constexpr const char* kTemplateName = "Отчет РП ОНК-140К.xltx";

 private:
  void Execute() override;

  // The status protocol: a text shown when StatusChanged, icon StatusImage − 1 when it is not 0, the gauge
  // at Progress when it is above −1; each reset once sent to the window.
  void UpdateStatus();
  void showStatus(const char* text, int icon);
  void reportProgress(std::string_view status, int progress) override;

  bool StatusChanged = false;
  QString Status;
  int StatusImage = 0;
  int Progress = -1;
  int ShownProgress = -1;  // the gauge as this worker last set it
};

}  // namespace zel::reports
