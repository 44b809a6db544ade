/*
 * Draws a chart of records: a line whose segments take the colours of their points, and red error
 * marks, over a gradient plot with a faint background picture, a bold title, grid lines and
 * labelled axes. setData, setTitle, setBackground and changes of font or palette drop the cached
 * frame; the next paint renders a whole new frame into a pixmap, and later paints only copy it.
 * Each render first computes a Layout: the left scale from the plot height, the left margin from
 * its widest label, then the bottom scale from the width that remains.
 */
#include "app/widgets/chart_widget.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "app/widgets/bgr_color.h"
#include "app/widgets/chart_paths.h"
#include "app/widgets/pictures.h"

namespace zel::app {

using zel::app::AxisScale;
using zel::formats::ChartData;
using zel::formats::ChartId;
using zel::formats::ChartPoint;

namespace {

// Look of the chart.
const QColor kPlotTop(0xFB, 0xFC, 0xFE);
const QColor kPlotBottom(0xEC, 0xF0, 0xF6);
const QColor kGrid(0xD8, 0xDE, 0xE8);
const QColor kFrame(0x8A, 0x94, 0xA3);
const QColor kLabel(0x40, 0x48, 0x55);
const QColor kTitle(0x3B, 0x4A, 0x5E);
const QColor kMarkFill(0xFF, 0x20, 0x20);
const QColor kMarkEdge(0x9A, 0x00, 0x00);
constexpr qreal kMarkRadius = 3.5;
constexpr qreal kBackgroundOpacity = 0.16;
constexpr int kTickLength = 4;
constexpr int kLabelGap = 4;
constexpr int kMinRightMargin = 10;
constexpr double kTitleInset = 2;  // from the chart's left edge
constexpr double kTitleTop = 1;
constexpr double kPixelsPerXTick = 70;
constexpr double kPixelsPerYTick = 22;
constexpr std::size_t kLeastTicks = 3;   // the fewest labelled ticks an axis shows where its data allow
constexpr double kLeastPlotHeight = 66;  // a plot in which the course of the records can be read
constexpr double kLeastPlotLabels = 5;   // value labels the least plot has room for

// The background pictures of the three charts.
constexpr std::array<const char*, zel::formats::kChartCount> kBackgroundPictures{
    ":/widgets/chart_load.svg", ":/widgets/chart_error.svg", ":/widgets/chart_mode.svg"};

// Whether `v` is a whole number (to 1e-9). Every point of every series is tested when data arrive, so the
// test stays clear of a call into the maths library.
bool integral(double v) {
  constexpr double kAllWhole = 0x1p52;  // from here on every double is a whole number
  // Beyond 2^52 a double has no fraction bits, so only finiteness is tested, and NaN or an
  // infinity counts as not whole. Below that, the cast truncates towards zero and the remainder is
  // compared at both ends: 2.9999999999 and 3.0000000001 both count as whole.
  if (!(std::abs(v) < kAllWhole)) return std::isfinite(v);
  const double fraction = std::abs(v - static_cast<double>(static_cast<std::int64_t>(v)));
  return fraction < 1e-9 || fraction > 1 - 1e-9;
}

// At least two ticks at any size: a bottom axis of 300 pixels at 70 per tick allows 4.
int ticksFor(double pixels, double pixelsPerTick) { return std::max(2, static_cast<int>(pixels / pixelsPerTick)); }

QFont labelFont(const QFont& base) {
  QFont font = base;
  // Nine tenths of the widget font, never below 6 points.
  font.setPointSizeF(std::max(6.0, base.pointSizeF() * 0.9));
  return font;
}

QFont titleFont(const QFont& base) {
  QFont font = base;
  font.setBold(true);
  font.setPointSizeF(base.pointSizeF() * 1.05);
  return font;
}

// At least three digits wide, so that stacked charts line up.
double widestLabel(const QFontMetricsF& metrics, const AxisScale& scale) {
  double widest = metrics.horizontalAdvance(QStringLiteral("000"));
  for (double tick : scale.ticks()) widest = std::max(widest, metrics.horizontalAdvance(scale.label(tick)));
  return widest;
}

QPixmap markSprite(qreal pixelRatio) {
  // The side is 2 x 3.5 + 2 = 9 units, room for the circle and its edge pen; the pixmap is made
  // ratio times larger in device pixels.
  const int side = static_cast<int>(std::ceil(2 * kMarkRadius + 2));
  QPixmap sprite(QSize(side, side) * pixelRatio);
  sprite.setDevicePixelRatio(pixelRatio);
  sprite.fill(Qt::transparent);
  QPainter painter(&sprite);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kMarkEdge, 1));
  painter.setBrush(kMarkFill);
  painter.drawEllipse(QPointF(side / 2.0, side / 2.0), kMarkRadius, kMarkRadius);
  return sprite;
}

}  // namespace

// The geometry of one frame: where the plot sits and the two scales that map data into it.
// layout() computes it afresh from the current size, font, title and data.
struct ChartWidget::Layout {
  QRectF plot;
  AxisScale x;
  AxisScale y;
  zel::app::PlotMapping mapping() const { return {plot, x, y}; }
};

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
  // Each paint covers the whole widget with the cached frame, so Qt need not erase the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  zel::app::ensureWidgetResources();
}

ChartWidget::Extent ChartWidget::extentOf(const ChartData& data) {
  Extent extent;
  for (const auto* series : {&data.line, &data.errors}) {
    for (const ChartPoint& p : *series) {
      // The first point of either series replaces the default extent and seeds all four bounds
      // from itself; error marks widen the range as the line does.
      if (!extent.any) extent = Extent{true, p.x, p.x, p.y, p.y};
      extent.minX = std::min(extent.minX, p.x);
      extent.maxX = std::max(extent.maxX, p.x);
      extent.minY = std::min(extent.minY, p.y);
      extent.maxY = std::max(extent.maxY, p.y);
      extent.integralX = extent.integralX && integral(p.x);
      extent.integralY = extent.integralY && integral(p.y);
    }
  }
  return extent;
}

void ChartWidget::setData(const ChartData& data) {
  data_ = data;
  // The extent is computed once here, so layouts during paints and resizes need not scan the
  // points again.
  extent_ = extentOf(data_);
  invalidate();
}

void ChartWidget::setTitle(const QString& title) {
  title_ = title;
  setAccessibleName(title);
  // The title width enters minimumSizeHint, so the parent layout is told to ask again.
  updateGeometry();
  invalidate();
}

void ChartWidget::setBackground(const QPixmap& picture) {
  background_ = picture;
  // The scaled copy belongs to the old picture; clearing it makes scaledBackground scale the new
  // one.
  backgroundScaled_ = QPixmap();
  invalidate();
}

QPixmap ChartWidget::standardBackground(ChartId chart) {
  const auto index = static_cast<std::size_t>(chart);
  if (index >= kBackgroundPictures.size()) return {};
  return zel::app::svgPicture(QString::fromLatin1(kBackgroundPictures[index]), QSize(240, 160));
}

AxisScale ChartWidget::leftScale(double plotHeight) const {
  // Without data the default scale, 0..1 with step 0, is returned, and no left ticks are drawn.
  if (!extent_.any) return {};
  const AxisScale scale =
      zel::app::fittedScale(extent_.minY, extent_.maxY, ticksFor(plotHeight, kPixelsPerYTick), extent_.integralY);
  // All y labels are equally high, so the spacing does not depend on the candidate step.
  return zel::app::withLeastTicks(scale, kLeastTicks, plotHeight, extent_.integralY,
                                  [this](const AxisScale&) { return minimumTickSpacing(); });
}

AxisScale ChartWidget::bottomScale(double plotWidth) const {
  const auto& axis = data_.axis;
  const int ticks = ticksFor(plotWidth, kPixelsPerXTick);
  AxisScale scale;
  bool whole = extent_.integralX;
  if (!axis.automatic) {
    // A range set by hand takes whole steps only when both ends and all data are whole: a range of
    // 0..10.5 allows fractional steps.
    whole = whole && integral(axis.minimum) && integral(axis.maximum);
    scale = zel::app::fixedScale(axis.minimum, axis.maximum, ticks, whole);
  } else if (extent_.any) {
    // The automatic range spans the data edge to edge without headroom, so the first and last
    // records sit on the plot's left and right edges.
    scale = zel::app::fixedScale(extent_.minX, extent_.maxX, ticks, extent_.integralX);
  } else {
    return {};
  }
  // Neighbouring labels keep a gap between them.
  const QFontMetricsF metrics(labelFont(font()));
  // Finer steps can bring more decimals and so longer labels, so each candidate is measured by its
  // own widest label.
  return zel::app::withLeastTicks(scale, kLeastTicks, plotWidth, whole, [&](const AxisScale& candidate) {
    return widestLabel(metrics, candidate) + kLabelGap;
  });
}

double ChartWidget::topMargin() const {
  // The title on top, then room for the upper half of a value label at the plot's top edge.
  const double title = title_.isEmpty() ? 0 : kTitleTop + QFontMetricsF(titleFont(font())).height();
  // With no title and labels 12 high, the margin is 6 + 2 = 8.
  return std::ceil(title + QFontMetricsF(labelFont(font())).height() / 2 + 2);
}

double ChartWidget::bottomMargin() const { return kTickLength + kLabelGap + QFontMetricsF(labelFont(font())).height(); }

double ChartWidget::minimumTickSpacing() const { return QFontMetricsF(labelFont(font())).height() + 2; }

double ChartWidget::leastPlotHeight() const {
  // Tall enough for five value labels at their least spacing, and never below 66.
  return std::max(kLeastPlotHeight, kLeastPlotLabels * minimumTickSpacing());
}

QSize ChartWidget::minimumSizeHint() const {
  // The whole title; beside the plot the value labels and half a bottom label; the plot wide enough for
  // three bottom labels of a five-digit record count and as high as leastPlotHeight().
  const QFontMetricsF labels(labelFont(font()));
  const double title = QFontMetricsF(titleFont(font())).horizontalAdvance(title_) + 2 * kTitleInset;
  const double fiveDigits = labels.horizontalAdvance(QStringLiteral("00000"));
  // A left margin for three-digit labels with tick and gaps, three five-digit bottom labels, half
  // of one more for the right margin, and 2 to spare.
  const double plot = labels.horizontalAdvance(QStringLiteral("000")) + kTickLength + 2 * kLabelGap +
                      kLeastTicks * fiveDigits + fiveDigits / 2 + 2;
  const double height = topMargin() + leastPlotHeight() + bottomMargin();
  return {static_cast<int>(std::ceil(std::max(title, plot))), static_cast<int>(std::ceil(height))};
}

ChartWidget::Layout ChartWidget::layout() const {
  const QFontMetricsF metrics(labelFont(font()));
  const double top = topMargin();
  // At least one unit high, so a squeezed widget still gets a plot of positive size.
  const double plotHeight = std::max(1.0, height() - top - bottomMargin());

  Layout result;
  result.y = leftScale(plotHeight);
  // The left margin depends on the y labels, and the bottom scale on the width left over, so the y
  // scale must come first.
  const double left = std::ceil(widestLabel(metrics, result.y) + kTickLength + 2 * kLabelGap);
  result.x = bottomScale(std::max(1.0, width() - left - kMinRightMargin));
  // Room for half the last label, the same for every record count so that stacked charts line up.
  double lastLabel = metrics.horizontalAdvance(QStringLiteral("00000"));
  if (result.x.hasTicks()) lastLabel = std::max(lastLabel, metrics.horizontalAdvance(result.x.label(result.x.maximum)));
  // The right margin holds half of the wider of a five-digit label and the last x label, and is at
  // least 10.
  const double right = std::max<double>(kMinRightMargin, std::ceil(lastLabel / 2 + 2));
  result.plot = QRectF(left, top, std::max(1.0, width() - left - right), plotHeight);
  return result;
}

// Each of these accessors lays the chart out anew from the current size and data.
QRectF ChartWidget::plotArea() const { return layout().plot; }
AxisScale ChartWidget::bottomAxis() const { return layout().x; }
AxisScale ChartWidget::leftAxis() const { return layout().y; }
QPointF ChartWidget::mapToWidget(double x, double y) const { return layout().mapping().map(x, y); }

QRectF ChartWidget::titleArea() const {
  if (title_.isEmpty()) return {};
  const QFontMetricsF metrics(titleFont(font()));
  return {kTitleInset, kTitleTop, metrics.horizontalAdvance(title_), metrics.height()};
}

void ChartWidget::invalidate() {
  // Dropping the frame makes the next paintEvent render a new one; update() schedules that paint.
  frame_ = QPixmap();
  update();
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
  // The frame no longer fits the new size; the size test in paintEvent would catch it as well.
  frame_ = QPixmap();
  QWidget::resizeEvent(event);
}

void ChartWidget::changeEvent(QEvent* event) {
  // Label and title fonts derive from the widget font and the frame is filled from the palette, so
  // either change needs a new frame.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) invalidate();
  QWidget::changeEvent(event);
}

void ChartWidget::paintEvent(QPaintEvent*) {
  const qreal ratio = devicePixelRatioF();
  // The frame is rebuilt when it was dropped or its pixel size no longer matches, as after a move
  // to a screen with another pixel ratio.
  if (frame_.isNull() || frame_.size() != size() * ratio) renderFrame();
  QPainter painter(this);
  painter.drawPixmap(0, 0, frame_);
}

void ChartWidget::renderFrame() {
  const qreal ratio = devicePixelRatioF();
  frame_ = QPixmap(size() * ratio);
  frame_.setDevicePixelRatio(ratio);
  // The palette's base colour shows in the margins around the plot.
  frame_.fill(palette().color(QPalette::Base));
  const Layout current = layout();
  QPainter painter(&frame_);
  // The series are drawn last, over the grid lines and the frame of the axes.
  drawBackdrop(painter, current);
  drawAxes(painter, current);
  drawSeries(painter, current);
}

const QPixmap& ChartWidget::scaledBackground(QSize size) {
  // The smoothly scaled copy is kept while the wanted size stays the same, so repaints at one size
  // scale the picture only once.
  if (backgroundScaled_.isNull() || backgroundScaled_.size() != size)
    backgroundScaled_ = background_.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return backgroundScaled_;
}

void ChartWidget::drawBackdrop(QPainter& painter, const Layout& layout) {
  const QRectF& plot = layout.plot;
  QLinearGradient gradient(plot.topLeft(), plot.bottomLeft());
  gradient.setColorAt(0, kPlotTop);
  gradient.setColorAt(1, kPlotBottom);
  painter.fillRect(plot, gradient);

  if (!background_.isNull()) {
    const qreal ratio = frame_.devicePixelRatio();
    // The picture fits within 45% of the plot width and 80% of its height, keeps its aspect ratio,
    // sits 4% of the width from the right edge and is centred vertically.
    const QSizeF room(plot.width() * 0.45, plot.height() * 0.8);
    // Scaled in device pixels, then tagged with the ratio, so it is drawn at its logical size
    // without a second scaling.
    QPixmap picture = scaledBackground((room * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    const QSizeF shown = picture.deviceIndependentSize();
    const QPointF at(plot.right() - shown.width() - plot.width() * 0.04, plot.center().y() - shown.height() / 2);
    painter.setOpacity(kBackgroundOpacity);
    painter.drawPixmap(at.toPoint(), picture);
    painter.setOpacity(1);
  }

  if (!title_.isEmpty()) {  // above the plot, where no data can cover it
    painter.setFont(titleFont(font()));
    painter.setPen(kTitle);
    painter.drawText(titleArea(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
  }
}

void ChartWidget::drawAxes(QPainter& painter, const Layout& layout) const {
  const QRectF& plot = layout.plot;
  const auto mapping = layout.mapping();
  const QFont font = labelFont(this->font());
  const QFontMetricsF metrics(font);
  painter.setFont(font);

  for (double tick : layout.y.ticks()) {
    // Rounded to whole units so the grid and tick lines fall on pixel rows.
    const double y = std::round(mapping.map(0, tick).y());
    painter.setPen(kGrid);
    painter.drawLine(QPointF(plot.left() + 1, y), QPointF(plot.right() - 1, y));
    painter.setPen(kFrame);
    painter.drawLine(QPointF(plot.left() - kTickLength, y), QPointF(plot.left(), y));
    painter.setPen(kLabel);
    // The box spans from the widget's left edge to just before the tick, so labels are
    // right-aligned against their ticks.
    const QRectF box(0, y - metrics.height() / 2, plot.left() - kTickLength - kLabelGap, metrics.height());
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, layout.y.label(tick));
  }
  for (double tick : layout.x.ticks()) {
    const double x = std::round(mapping.map(tick, 0).x());
    painter.setPen(kGrid);
    painter.drawLine(QPointF(x, plot.top() + 1), QPointF(x, plot.bottom() - 1));
    painter.setPen(kFrame);
    painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + kTickLength));
    painter.setPen(kLabel);
    const QString text = layout.x.label(tick);
    const double w = metrics.horizontalAdvance(text);
    // Centred under its tick, one unit wider on each side, starting half a gap below the tick
    // mark.
    painter.drawText(QRectF(x - w / 2 - 1, plot.bottom() + kTickLength + kLabelGap / 2.0, w + 2, metrics.height()),
                     Qt::AlignCenter, text);
  }
  painter.setPen(kFrame);
  // Without a brush the rectangle would fill over the grid just drawn.
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(plot);
}

void ChartWidget::drawSeries(QPainter& painter, const Layout& layout) const {
  if (data_.line.empty() && data_.errors.empty()) return;
  const auto mapping = layout.mapping();
  // The frame's pixel ratio sets how finely the line is thinned: one column per device pixel.
  const qreal ratio = frame_.devicePixelRatio();
  painter.setRenderHint(QPainter::Antialiasing);

  constexpr qreal pad = kLineWidth;
  // The clip reaches one line width past the plot, so a line along an edge is not cut in half,
  // while parts further out stay hidden.
  painter.setClipRect(layout.plot.adjusted(-pad, -pad, pad, pad));
  for (const auto& path : zel::app::colourPaths(data_.line, mapping, ratio)) {
    QPen pen(QColor(zel::app::rgbFromBgr(path.color)), kLineWidth);
    painter.setPen(pen);
    for (const QPolygonF& polyline : path.polylines) painter.drawPolyline(polyline);
    if (!path.segments.empty()) painter.drawLines(path.segments.data(), static_cast<int>(path.segments.size()));
    if (!path.dots.empty()) painter.drawPoints(path.dots.data(), static_cast<int>(path.dots.size()));
  }

  if (data_.errors.empty()) return;
  // The mark is rendered once per frame and copied to each centre, instead of painting an ellipse
  // per mark.
  const QPixmap sprite = markSprite(ratio);
  const QPointF half(sprite.deviceIndependentSize().width() / 2, sprite.deviceIndependentSize().height() / 2);
  // The clip widens by half a mark on each side, so marks on the plot's edge show whole.
  painter.setClipRect(layout.plot.adjusted(-half.x(), -half.y(), half.x(), half.y()));
  for (const QPointF& mark : zel::app::errorMarks(data_.errors, mapping))
    painter.drawPixmap((mark - half).toPoint(), sprite);
}

}  // namespace zel::app
