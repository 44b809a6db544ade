/*
 * Draws SVG pictures built into the program into pixmaps. Each call first makes sure the widget
 * resources are registered, then renders the whole picture into a transparent pixmap scaled by the
 * pixel ratio. picture() and pictureIcon() reach the window pictures by file name.
 */
#include "app/widgets/pictures.h"

#include <QPainter>
#include <QSvgRenderer>
#include <stdexcept>

// Q_INIT_RESOURCE names a function of the global namespace.
static void registerWidgetResources() { Q_INIT_RESOURCE(widgets); }

namespace zel::app {

void ensureWidgetResources() {
  // A function-local static is initialised only once, so the resources are registered a single
  // time however often this is called.
  static const bool registered = (registerWidgetResources(), true);
  (void)registered;
}

QPixmap svgPicture(const QString& path, QSize size, qreal pixelRatio) {
  ensureWidgetResources();
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) throw std::runtime_error("no picture " + path.toStdString());
  // An unreadable picture throws even at an empty size; a readable one at an empty size gives a
  // null pixmap.
  if (size.isEmpty()) return {};
  // A 24 × 24 picture at ratio 2 gets 48 × 48 device pixels, and setting the ratio afterwards
  // makes it lay out as 24 × 24.
  QPixmap pixmap(size * pixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  painter.end();
  pixmap.setDevicePixelRatio(pixelRatio);
  return pixmap;
}

QPixmap picture(const QString& name, QSize size) { return svgPicture(QStringLiteral(":/pictures/") + name, size); }

QIcon pictureIcon(const QString& name, QSize size) {
  QIcon icon(picture(name, size));
  // The icon holds the picture at `size` and at twice that size, so it can pick the larger pixmap
  // where more pixels are asked for.
  icon.addPixmap(picture(name, size * 2));
  return icon;
}

}  // namespace zel::app
