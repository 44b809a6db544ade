#include "app/widgets/pictures.h"

#include <QPainter>
#include <QSvgRenderer>
#include <stdexcept>

namespace zel::app {

QPixmap picture(const QString& name, QSize size) {
  QSvgRenderer renderer(QStringLiteral(":/pictures/") + name);
  if (!renderer.isValid()) throw std::runtime_error("pictures: no picture " + name.toStdString());
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

QIcon pictureIcon(const QString& name, QSize size) {
  QIcon icon(picture(name, size));
  icon.addPixmap(picture(name, size * 2));
  return icon;
}

}  // namespace zel::app
