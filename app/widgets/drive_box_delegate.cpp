/*
 * Shifts each item right by its indent: the painted rectangle starts later and the size hint grows
 * by the same pixels, so an item with indent 2 starts 16 pixels in and is 16 pixels wider.
 */
#include "app/widgets/drive_box_delegate.h"

namespace zel::app {

int IndentDelegate::indentPixels(const QModelIndex& index) {
  return index.data(kIndentRole).toInt() * kIndentStepPixels;
}

void IndentDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem indented(option);
  indented.rect.setLeft(indented.rect.left() + indentPixels(index));
  QStyledItemDelegate::paint(painter, indented, index);
}

QSize IndentDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return QStyledItemDelegate::sizeHint(option, index) + QSize(indentPixels(index), 0);
}

}  // namespace zel::app
