#pragma once

// What a report worker changes in the main window. The window implements it; a worker calls it only
// through the synchronous call, so every call runs on the main thread.

#include <QString>

namespace zel::reports {

enum class ReportMessageIcon { Information, Error };

class ReportWindow {
 public:
  virtual ~ReportWindow() = default;
  virtual void setStatusText(const QString& text) = 0;  // the status line
  virtual void showStatusIcon(int index) = 0;           // the status icon: 0 ready or done, 1 working, 2 error
  virtual void setGaugeVisible(bool visible) = 0;
  virtual void setGaugeProgress(int progress) = 0;  // 0 to 100
  virtual void releaseExcelButton() = 0;
  virtual void clearBusyFlag() = 0;
  virtual void playSound(const QString& path) = 0;  // asynchronously
  virtual void showMessage(const QString& caption, const QString& text, ReportMessageIcon icon) = 0;
};

}  // namespace zel::reports
