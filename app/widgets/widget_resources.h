#pragma once

// The pictures of the chart widget and the verdict table (widgets.qrc, built into this library).

#include <QPixmap>
#include <QSize>
#include <QString>

namespace zel::app {

// Registers the pictures with Qt's resource system; safe to call any number of times.
void ensureWidgetResources();

// The SVG picture `path` (":/widgets/...") drawn at `size` for a screen with `pixelRatio` device pixels per
// unit; a null pixmap when the picture cannot be read.
QPixmap svgPixmap(const QString& path, QSize size, qreal pixelRatio = 1.0);

}  // namespace zel::app
