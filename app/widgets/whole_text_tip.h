#pragma once

// An edit too narrow for its text shows the whole text as its tooltip; an edit that shows its text whole
// has no tooltip. Kept up to date as the text, the font or the width change.

#include <QObject>

class QLineEdit;

namespace zel::app {

class WholeTextTip : public QObject {
  Q_OBJECT
 public:
  // Watches `edit` for as long as it lives.
  static void attach(QLineEdit& edit);

  // Whether `edit` has room for the whole of its text.
  static bool showsWhole(const QLineEdit& edit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit WholeTextTip(QLineEdit& edit);
  void refresh();

  QLineEdit& edit_;
};

}  // namespace zel::app
