#pragma once

// The drive box's items drawn with their indent: a drive at the left edge, the folders of the browsed
// path each a step further in, under the drive they lie on.

#include <QStyledItemDelegate>

namespace zel::app {

// The item data role that holds an item's indent (in indent steps).
inline constexpr int kIndentRole = Qt::UserRole + 1;
// One indent step in pixels; a folder lies two steps in from its parent.
inline constexpr int kIndentStepPixels = 8;

class IndentDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  static int indentPixels(const QModelIndex& index);
};

}  // namespace zel::app
