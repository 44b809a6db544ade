#pragma once

// The description-driven report worker: opens the template that the report description names, then
// interprets the description over the current DORMEX file.

#include "reports/workers/report_worker.h"

namespace zel::reports {

class TOHKToExcel final : public ReportWorker {
 public:
  // The worker starts when start() is called, and frees itself when its run ends.
  TOHKToExcel(ReportWindow& window, ReportStart start);

 private:
  void Execute() override;
  void reportProgress(std::string_view status, int progress) override;

  // The status line as this worker last set it.
  QString shownStatus_;
  int shownProgress_ = -1;
};

}  // namespace zel::reports
