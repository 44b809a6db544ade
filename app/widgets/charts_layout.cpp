/*
 * Lays the charts out in one of two arrangements each time the geometry is set. When there is one
 * chart, or each chart's equal share of the height is at least one and a half times every chart's
 * minimum height, the charts are stacked. Otherwise the first chart fills the upper half and the
 * others divide the lower half side by side. minimumSize reports the second arrangement, so the
 * window can shrink into it, while sizeHint reports the stacked one. The layout owns its items and
 * deletes them when it is destroyed.
 */
#include "app/widgets/charts_layout.h"

#include <QWidget>
#include <algorithm>

namespace zel::app {

namespace {

// A stacked chart is at least this many times as high as its least height; below that the charts share
// the rows.
constexpr double kRoomyHeight = 1.5;

}  // namespace

ChartsLayout::ChartsLayout(QWidget* parent) : QLayout(parent) {}

// takeAt(0) returns null once the list is empty, which ends the loop that deletes every item.
ChartsLayout::~ChartsLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void ChartsLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* ChartsLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* ChartsLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize ChartsLayout::sizeHint() const {
  QSize hint;
  for (const QLayoutItem* item : items_) {
    hint.setWidth(std::max(hint.width(), item->sizeHint().width()));
    hint.setHeight(hint.height() + item->sizeHint().height());
  }
  // One gap lies between each pair of neighbours: three charts with spacing 6 add 12 pixels to the
  // summed heights.
  hint.rheight() += spacing() * std::max(0, count() - 1);
  const QMargins margins = contentsMargins();
  return hint.grownBy(margins);
}

QSize ChartsLayout::minimumSize() const {
  // The shared rows: the first chart, and the others side by side below it.
  if (items_.isEmpty()) return {};
  QSize first = items_.front()->minimumSize();
  QSize rest(0, 0);
  for (qsizetype i = 1; i < items_.size(); ++i) {
    const QSize least = items_.at(i)->minimumSize();
    // Spacing goes between neighbours in the lower row, so the first of them (i == 1) adds none:
    // lower charts of 200 and 180 pixels give 386 with spacing 6.
    rest.rwidth() += least.width() + (i > 1 ? spacing() : 0);
    rest.setHeight(std::max(rest.height(), least.height()));
  }
  QSize least(std::max(first.width(), rest.width()), first.height());
  if (items_.size() > 1) least.rheight() += spacing() + rest.height();
  return least.grownBy(contentsMargins());
}

bool ChartsLayout::fitsStacked(const QRect& rect) const {
  // The gaps are taken out first and the rest is shared: 500 pixels, three charts and spacing 6
  // give (500 − 12) / 3 = 162, which is roomy for charts whose minimum height is at most 108.
  const int each = (rect.height() - spacing() * (count() - 1)) / std::max(1, count());
  return std::all_of(items_.cbegin(), items_.cend(),
                     [&](const QLayoutItem* item) { return each >= kRoomyHeight * item->minimumSize().height(); });
}

void ChartsLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect area = contentsRect();
  const int n = count();
  if (n == 0) return;
  // A single chart is always stacked, which also keeps the side-by-side branch from dividing by
  // zero other charts.
  stacked_ = n == 1 || fitsStacked(area);
  if (stacked_) {
    const int each = (area.height() - spacing() * (n - 1)) / n;
    for (int i = 0; i < n; ++i) {
      // The last one takes the pixels left by the division.
      const int top = area.top() + i * (each + spacing());
      // For example, with a height of 500 and shares of 162 plus spacing 6, the third chart starts
      // at 336 and gets 164 pixels.
      const int height = i + 1 < n ? each : area.bottom() + 1 - top;
      items_.at(i)->setGeometry(QRect(area.left(), top, area.width(), height));
    }
    return;
  }
  // Two rows split the height around one gap; the lower row takes whatever the division leaves, as
  // the last stacked chart does.
  const int rowHeight = (area.height() - spacing()) / 2;
  items_.front()->setGeometry(QRect(area.left(), area.top(), area.width(), rowHeight));
  const int lowerTop = area.top() + rowHeight + spacing();
  const int lowerHeight = area.bottom() + 1 - lowerTop;
  const int others = n - 1;
  // The lower charts share the width around their gaps in the same way, and the last of them takes
  // the remainder.
  const int each = (area.width() - spacing() * (others - 1)) / others;
  for (int i = 0; i < others; ++i) {
    const int left = area.left() + i * (each + spacing());
    const int width = i + 1 < others ? each : area.right() + 1 - left;
    items_.at(i + 1)->setGeometry(QRect(left, lowerTop, width, lowerHeight));
  }
}

}  // namespace zel::app
