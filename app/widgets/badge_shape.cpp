/*
 * Paints the type badge as an antialiased rounded rectangle in a brush and a pen colour, with a
 * dashed ring inside it while the badge or a widget on it has the keyboard focus. Colours start at
 * the grey look; setColors changes them and repaints. applyBadgeLook sets the shape's colours and
 * the label's text colour together from one 0xBBGGRR look.
 */
#include "app/widgets/badge_shape.h"

#include "app/widgets/bgr_color.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

namespace zel::app {

namespace {

const QColor kFocusRing(0x10, 0x10, 0x10);

}  // namespace

BadgeShape::BadgeShape(QWidget* parent)
    : QWidget(parent), brush_(rgbFromBgr(kBadgeGrey.brush)), pen_(rgbFromBgr(kBadgeGrey.pen)) {}

void BadgeShape::setColors(QColor brush, QColor pen) {
  brush_ = brush;
  pen_ = pen;
  update();
}

void BadgeShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(brush_);
  painter.setPen(QPen(pen_, 1.5));
  // The corner radius is a quarter of the shorter side (a 40x24 badge gets 6), and the rectangle
  // is inset by one so the 1.5-wide pen stays inside the widget.
  const qreal radius = qMin(width(), height()) / 4.0;
  const QRectF badge = QRectF(rect()).adjusted(1, 1, -1, -1);
  painter.drawRoundedRect(badge, radius, radius);
  if (!showsFocus()) return;
  // A dashed ring inside the edge, dark on the grey and on the white brush alike.
  QPen ring(kFocusRing, 2, Qt::DashLine);
  painter.setPen(ring);
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(badge.adjusted(4, 4, -4, -4), radius - 3, radius - 3);
}

bool BadgeShape::showsFocus() const {
  const QWidget* focus = QApplication::focusWidget();
  // A focused child, such as a label placed on the badge, shows the ring as the badge itself does.
  return focus != nullptr && (focus == this || isAncestorOf(focus));
}

void applyBadgeLook(BadgeShape& shape, QLabel& label, const BadgeLook& look) {
  shape.setColors(QColor(rgbFromBgr(look.brush)), QColor(rgbFromBgr(look.pen)));
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, QColor(rgbFromBgr(look.font)));
  label.setPalette(palette);
}

void setArialBlackFont(QLabel& label, int pointSize) {
  QFont font(QStringLiteral("Arial Black"), pointSize, QFont::Bold);
  font.setFamilies({QStringLiteral("Arial Black"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  label.setFont(font);
}

}  // namespace zel::app
