/*
 * Makes a label act as a button. A left-button release inside the label, or Space, Return or Enter
 * pressed with no modifiers while it can take focus, emits clicked. Focus changes repaint the
 * parent that draws the focus. ChoiceLabel adds a checked flag and tells assistive tools when it
 * flips.
 */
#include "app/widgets/clickable_label.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/widgets/accessible_roles.h"

namespace zel::app {

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) { installAccessibleRoles(); }

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // The release must land inside the label, so a press that is dragged off it does not click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) click();
}

void ClickableLabel::keyPressEvent(QKeyEvent* event) {
  const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Keys with any modifier held, such as Shift+Enter, fall through to QLabel.
  if (press && focusPolicy() != Qt::NoFocus && event->modifiers() == Qt::NoModifier) {
    event->accept();
    click();
    return;
  }
  QLabel::keyPressEvent(event);
}

void ClickableLabel::focusInEvent(QFocusEvent* event) {
  QLabel::focusInEvent(event);
  if (parentWidget() != nullptr) parentWidget()->update();
}

void ClickableLabel::focusOutEvent(QFocusEvent* event) {
  QLabel::focusOutEvent(event);
  if (parentWidget() != nullptr) parentWidget()->update();
}

void ChoiceLabel::setChecked(bool checked) {
  // Nothing is announced when the state is unchanged; the event marks only the checked state as
  // changed.
  if (checked == checked_) return;
  checked_ = checked;
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace zel::app
