#pragma once

// The pictures of the windows, drawn from the SVG files of forms/pictures.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace zel::app {

// `name` is the file name in forms/pictures, for example "logo.svg".
QPixmap picture(const QString& name, QSize size);
QIcon pictureIcon(const QString& name, QSize size);

}  // namespace zel::app
