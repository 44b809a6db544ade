#pragma once

#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "app/widgets/chart_scale.h"
#include "formats/integrity_model.h"

// A chart of the records of a memory image: a line whose segments take the colour of the point they end
// at, red circles on bad records, a bottom axis ranged by hand or automatic, a left axis that fits the data
// and a picture with a title behind the plot that tells what the chart shows. From its minimum size on,
// the plot is at least leastPlotHeight() high and each axis with data shows three labelled ticks.
//
// The chart is drawn once into a cached picture whenever its data, texts or size change; a repaint only
// copies that picture.
namespace zel::app {

class ChartWidget : public QWidget {
  Q_OBJECT
 public:
  // The pen of the line: one pixel wide, which the painter draws on its fast path even when antialiased.
  static constexpr qreal kLineWidth = 1.0;

  explicit ChartWidget(QWidget* parent = nullptr);

  void setData(const zel::formats::ChartData& data);
  const zel::formats::ChartData& data() const { return data_; }

  void setTitle(const QString& title);
  QString title() const { return title_; }

  // A picture drawn faintly behind the plot; see standardBackground().
  void setBackground(const QPixmap& picture);

  // The picture of our own that goes behind each of the three charts.
  static QPixmap standardBackground(zel::formats::ChartId chart);

  // Where the plot lies in the widget at its current size, the axes as they are drawn, and where a data
  // point lands.
  QRectF plotArea() const;
  zel::app::AxisScale bottomAxis() const;
  zel::app::AxisScale leftAxis() const;
  QPointF mapToWidget(double x, double y) const;
  // Where the title is drawn: above the plot, from the chart's left edge.
  QRectF titleArea() const;

  QSize sizeHint() const override { return {600, 220}; }
  QSize minimumSizeHint() const override;
  // The least height of the plot, whatever the size of the chart: 66 pixels, more for a large font.
  double leastPlotHeight() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Layout;
  struct Extent {
    bool any = false;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool integralX = true, integralY = true;
  };

  static Extent extentOf(const zel::formats::ChartData& data);
  zel::app::AxisScale leftScale(double plotHeight) const;
  zel::app::AxisScale bottomScale(double plotWidth) const;
  Layout layout() const;
  double topMargin() const;
  double bottomMargin() const;
  double minimumTickSpacing() const;
  void invalidate();
  void renderFrame();
  void drawBackdrop(QPainter& painter, const Layout& layout);
  void drawAxes(QPainter& painter, const Layout& layout) const;
  void drawSeries(QPainter& painter, const Layout& layout) const;
  const QPixmap& scaledBackground(QSize size);

  zel::formats::ChartData data_;
  Extent extent_;
  QString title_;
  QPixmap background_;
  QPixmap backgroundScaled_;  // background_ at the size it was last drawn
  QPixmap frame_;             // the whole chart as last drawn
};

}  // namespace zel::app
