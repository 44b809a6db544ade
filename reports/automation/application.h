#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "reports/automation/workbook.h"

namespace zel::automation {

// The largest template that is read, refused before a byte of it is read; real ones are a few kilobytes.
inline constexpr std::uint64_t kTemplateSizeLimit = 64 * 1024 * 1024;

// The spreadsheet application of this process, in place of "Excel.Application": every report
// attaches to the one instance (made by the first) and opens its own workbook in it, so that one
// report never writes into another's workbook. Safe to use from any thread; a workbook itself
// is used by one thread at a time.
class Application {
 public:
  // Opens a file with the desktop's default application; false when none could be started.
  using Opener = std::function<bool(const std::filesystem::path&)>;
  // Told when the desktop's opener, started for a file, ends without having opened it.
  using NotOpenedHandler = std::function<void(const std::filesystem::path&)>;

  // Attaches to the running application, or creates it.
  static Application& instance();

  // Workbooks.Open: a new workbook from the template (.xltx) or workbook (.xlsx) at `path`, reading texts
  // as numbers with the user's `decimalSeparator`. AutomationError when it is missing (or not a regular
  // file), larger than kTemplateSizeLimit, unreadable or not a workbook.
  std::shared_ptr<Workbook> openWorkbook(const std::filesystem::path& templatePath, char decimalSeparator);

  // Where Visible stores workbooks: the "Отчеты" folder in here. The program sets it once at start to the
  // folder its main window works from; until then storing a workbook fails with AutomationError.
  void setProgramFolder(const std::filesystem::path& folder);
  std::filesystem::path programFolder() const;
  std::filesystem::path reportsFolder() const;

  // The opener of shown workbooks; by default "xdg-open". Started from the main thread, "xdg-open" is
  // watched: when it ends with an error (no application takes workbooks), the not-opened handler is called
  // on the main thread. An empty opener opens nothing.
  void setOpener(Opener opener);
  bool openWithDesktop(const std::filesystem::path& file) const;
  void setNotOpenedHandler(NotOpenedHandler handler);
  // The default opener.
  static bool openWithXdgOpen(const std::filesystem::path& file);
  void notifyNotOpened(const std::filesystem::path& file) const;

  // Called on every entry into a workbook (opened, a worksheet selected, a range written, stored), on the
  // thread that enters, to see where reports do their work; none by default. A workbook takes the watch, the
  // reports folder and the opener that are set when it is opened.
  using EntryWatch = std::function<void()>;
  void setEntryWatch(EntryWatch watch);

 private:
  Application();

  mutable std::mutex mutex_;
  std::filesystem::path programFolder_;
  Opener opener_;
  NotOpenedHandler notOpened_;
  EntryWatch entryWatch_;
};

}  // namespace zel::automation
