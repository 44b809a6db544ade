#pragma once

// The description-driven report worker: finds and reads the limiter type's report description, opens the
// template that it names, then interprets the description over the current DORMEX file.

#include <optional>

#include "reports/workers/report_worker.h"

namespace zel::reports {

class TOHKToExcel final : public ReportWorker {
 public:
  // The worker starts when start() is called, and frees itself when its run ends.
  TOHKToExcel(ReportWindow& window, ReportStart start);

 private:
  void Execute() override;
  // The description for the type and version of the start's identification lines; nothing, once the status
  // line says why, when it cannot be read.
  std::optional<ReportDescription> readDescription();
  void reportProgress(std::string_view status, int progress) override;

  // The status line as this worker last set it.
  QString shownStatus_;
  int shownProgress_ = -1;
};

}  // namespace zel::reports
