/*
 * Registers the library's built-in pictures with Qt and draws their SVG files into pixmaps sized
 * for a screen's pixel ratio. svgPixmap registers the pictures itself, so callers need no setup
 * step.
 */
#include "app/widgets/widget_resources.h"

#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE names a function of the global namespace.
static void registerWidgetResources() { Q_INIT_RESOURCE(widgets); }

namespace zel::app {

void ensureWidgetResources() {
  // A function-local static is initialised only once, so the registration runs a single time.
  static const bool registered = (registerWidgetResources(), true);
  (void)registered;
}

QPixmap svgPixmap(const QString& path, QSize size, qreal pixelRatio) {
  ensureWidgetResources();
  QSvgRenderer renderer(path);
  if (!renderer.isValid() || size.isEmpty()) return {};
  // Example: size 24x24 at ratio 2 gives a 48x48 pixmap, which reports 24x24 after
  // setDevicePixelRatio.
  QPixmap pixmap(size * pixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  painter.end();
  pixmap.setDevicePixelRatio(pixelRatio);
  return pixmap;
}

}  // namespace zel::app
