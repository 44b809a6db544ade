/*
 * A single item model is displayed either by a tree view in the Details style or by a list view in
 * the icon and list styles. The two views sit in a stacked layout, so only the current one is
 * visible. Both views use the same model and the list view's selection model, so the selected item
 * stays selected when the style changes. setViewStyle records the style and switches the stack,
 * and currentView follows that record.
 */
#include "app/file_list_view.h"

#include <QHeaderView>
#include <QListView>
#include <QStackedLayout>
#include <QTreeView>

namespace zel::app {

// Only 0, 2 and 3 are accepted. For example, 1 gives no value.
std::optional<ListStyle> listStyleFromSetting(int value) {
  switch (value) {
    case static_cast<int>(ListStyle::LargeIcons):
      return ListStyle::LargeIcons;
    case static_cast<int>(ListStyle::List):
      return ListStyle::List;
    case static_cast<int>(ListStyle::Details):
      return ListStyle::Details;
    default:
      return std::nullopt;
  }
}

FileListView::FileListView(QWidget* parent)
    : QWidget(parent), details_(new QTreeView(this)), icons_(new QListView(this)), stack_(new QStackedLayout(this)) {
  model_.setHorizontalHeaderLabels({QStringLiteral("Имя"), QString()});
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(icons_)}) {
    view->setModel(&model_);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    stack_->addWidget(view);
  }
  // The tree view takes over the list view's selection model, which is why selectionModel()
  // returns the list view's one for every style.
  details_->setSelectionModel(icons_->selectionModel());
  details_->setRootIsDecorated(false);
  details_->setUniformRowHeights(true);
  details_->setIconSize(QSize(16, 16));
  details_->header()->setStretchLastSection(false);
  // The caption column takes the spare width, and the untitled second column keeps its own width.
  details_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  icons_->setResizeMode(QListView::Adjust);
  icons_->setMovement(QListView::Static);
  setViewStyle(ListStyle::Details);
}

void FileListView::setViewStyle(ListStyle style) {
  style_ = style;
  if (style == ListStyle::Details) {
    stack_->setCurrentWidget(details_);
    return;
  }
  const bool large = style == ListStyle::LargeIcons;
  icons_->setViewMode(large ? QListView::IconMode : QListView::ListMode);
  icons_->setFlow(large ? QListView::LeftToRight : QListView::TopToBottom);
  icons_->setWrapping(true);
  icons_->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
  // An empty QSize removes the fixed grid in List style, so rows take their natural size.
  icons_->setGridSize(large ? QSize(84, 64) : QSize());
  icons_->setWordWrap(large);
  stack_->setCurrentWidget(icons_);
}

QItemSelectionModel* FileListView::selectionModel() const { return icons_->selectionModel(); }

QAbstractItemView* FileListView::currentView() const {
  return style_ == ListStyle::Details ? static_cast<QAbstractItemView*>(details_)
                                      : static_cast<QAbstractItemView*>(icons_);
}

}  // namespace zel::app
