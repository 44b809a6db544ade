/*
 * Each setter stores its value and calls update() to schedule a repaint; the paint handler then
 * fills the whole widget rectangle with white.
 */
#include "app/chart_widget.h"

#include <QPainter>

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {}

void ChartWidget::setData(const zel::formats::ChartData& data) {
  data_ = data;
  update();
}

void ChartWidget::setTitle(const QString& title) {
  title_ = title;
  update();
}

void ChartWidget::setBackground(const QPixmap& picture) {
  background_ = picture;
  update();
}

void ChartWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}
