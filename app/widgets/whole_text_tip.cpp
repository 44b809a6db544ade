/*
 * Attaches a helper object to a line edit that sets the edit's tooltip to the full text while the
 * text does not fit and clears the tooltip once it does. The helper is a QObject child of the
 * edit, so it lives exactly as long as the edit. It recomputes once at construction, on every
 * textChanged, and on resize, font and style events caught by its event filter.
 */
#include "app/widgets/whole_text_tip.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace zel::app {

namespace {

constexpr int kEditTextMargin = 2;  // Qt keeps two pixels on either side of an edit's text
constexpr int kCursorWidth = 1;     // and scrolls a text that leaves no room for the cursor after it

}  // namespace

WholeTextTip::WholeTextTip(QLineEdit& edit) : QObject(&edit), edit_(edit) {
  edit.installEventFilter(this);
  connect(&edit, &QLineEdit::textChanged, this, &WholeTextTip::refresh);
  refresh();
}

// The new object is owned by the edit through its QObject parent, so the pointer need not be kept.
void WholeTextTip::attach(QLineEdit& edit) { new WholeTextTip(edit); }

bool WholeTextTip::showsWhole(const QLineEdit& edit) {
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.rect = edit.rect();
  option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
  const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
  const QMargins margins = edit.textMargins();
  // Example: contents 100 px wide with no text margins leave 100 - 0 - 0 - 4 = 96 px, so a text 95
  // px wide fits (95 + 1 <= 96) but one 96 px wide does not.
  const int room = contents.width() - margins.left() - margins.right() - 2 * kEditTextMargin;
  return edit.fontMetrics().horizontalAdvance(edit.text()) + kCursorWidth <= room;
}

bool WholeTextTip::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::StyleChange: refresh(); break;
    default: break;
  }
  // The event is never consumed, so the edit still handles it after the refresh.
  return QObject::eventFilter(watched, event);
}

// An empty QString removes the tooltip.
void WholeTextTip::refresh() { edit_.setToolTip(showsWhole(edit_) ? QString() : edit_.text()); }

}  // namespace zel::app
