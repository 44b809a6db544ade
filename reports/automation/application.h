#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "reports/automation/workbook.h"

namespace zel::automation {

// The spreadsheet application of this process, in place of "Excel.Application": every report
// attaches to the one instance (made by the first) and opens its own workbook in it, so that one
// report never writes into another's workbook. Safe to use from any thread; a workbook itself
// is used by one thread at a time.
class Application {
 public:
  // Opens a file with the desktop's default application; false when none could be started.
  using Opener = std::function<bool(const std::filesystem::path&)>;

  // Attaches to the running application, or creates it.
  static Application& instance();

  // Workbooks.Open: a new workbook from the template (.xltx) or workbook (.xlsx) at `path`.
  // AutomationError when it is missing, unreadable or not a workbook.
  std::shared_ptr<Workbook> openWorkbook(const std::filesystem::path& templatePath);

  // Where Visible stores workbooks: the "Отчеты" folder in here. The program sets it once at start to the
  // folder its main window works from; until then storing a workbook fails with AutomationError.
  void setProgramFolder(const std::filesystem::path& folder);
  std::filesystem::path programFolder() const;
  std::filesystem::path reportsFolder() const;

  // The opener of shown workbooks; by default "xdg-open".
  void setOpener(Opener opener);
  bool openWithDesktop(const std::filesystem::path& file) const;

 private:
  Application();

  mutable std::mutex mutex_;
  std::filesystem::path programFolder_;
  Opener opener_;
};

}  // namespace zel::automation
