#pragma once

// The SVG pictures built into the program: those of the windows (forms/pictures, forms.qrc) and those of the
// chart and the verdict table (app/widgets/pictures, widgets.qrc, built into this library).

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace zel::app {

// Registers the widgets' pictures with Qt's resource system; safe to call any number of times.
void ensureWidgetResources();

// The SVG picture at `path` (":/widgets/..." or ":/pictures/...") drawn at `size` for a screen with
// `pixelRatio` device pixels per unit. Every picture is built into the program, so one that cannot be read
// throws std::runtime_error naming it. An empty size gives a null pixmap.
QPixmap svgPicture(const QString& path, QSize size, qreal pixelRatio = 1.0);

// A picture of the windows by its file name in forms/pictures, for example "logo.svg".
QPixmap picture(const QString& name, QSize size);
// The same at one and at two device pixels per unit.
QIcon pictureIcon(const QString& name, QSize size);

}  // namespace zel::app
