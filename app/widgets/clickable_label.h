#pragma once

#include <QLabel>

namespace zel::app {

// A picture or text that reports a click of the left mouse button. Given a focus policy, it is operated
// from the keyboard as a button is: Space, Enter and Return click it. Assistive tools read it as a button.
class ClickableLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ClickableLabel(QWidget* parent = nullptr);

  // What a click does, for the keyboard and for assistive tools.
  void click() { emit clicked(); }

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The parent, on which the label stands, shows the focus (see BadgeShape).
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// A clickable label that is one of a set of choices, of which the owner marks one. Assistive tools read it
// as a radio button, checked while it is marked.
class ChoiceLabel : public ClickableLabel {
  Q_OBJECT
 public:
  using ClickableLabel::ClickableLabel;

  bool isChecked() const { return checked_; }
  void setChecked(bool checked);

 private:
  bool checked_ = false;
};

}  // namespace zel::app
