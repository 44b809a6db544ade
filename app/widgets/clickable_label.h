#pragma once

#include <QLabel>

namespace zel::app {

// A picture or text that reports a click of the left mouse button. Given a focus policy, it is operated
// from the keyboard as a button is: Space, Enter and Return click it.
class ClickableLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The parent, on which the label stands, shows the focus (see BadgeShape).
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace zel::app
