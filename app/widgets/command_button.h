#pragma once

#include <QToolButton>

namespace zel::app {

// A picture button of the top bar that stays down while its command runs (the window releases it). For
// assistive tools it is a push button whose pressed state is read: checkable, and checked and pressed
// while it is down.
class CommandButton : public QToolButton {
  Q_OBJECT
 public:
  explicit CommandButton(QWidget* parent = nullptr);
};

}  // namespace zel::app
