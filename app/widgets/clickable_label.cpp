#include "app/widgets/clickable_label.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace zel::app {

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void ClickableLabel::keyPressEvent(QKeyEvent* event) {
  const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (press && focusPolicy() != Qt::NoFocus && event->modifiers() == Qt::NoModifier) {
    event->accept();
    emit clicked();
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

}  // namespace zel::app
