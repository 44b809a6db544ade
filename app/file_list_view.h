#pragma once

// The file list: one list of items (caption with picture, and further columns) shown as large icons, as a
// list, or as details with column headings. The three views share one model and one selection.

#include <QStandardItemModel>
#include <QWidget>
#include <optional>

class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QStackedLayout;
class QTreeView;

namespace zel::app {

// The numbers are the ones stored in "ZEL.ini".
enum class ListStyle : int { LargeIcons = 0, List = 2, Details = 3 };

// The style a stored number names; none for any other number (the list then keeps its style).
std::optional<ListStyle> listStyleFromSetting(int value);

class FileListView : public QWidget {
  Q_OBJECT
 public:
  explicit FileListView(QWidget* parent = nullptr);

  ListStyle viewStyle() const { return style_; }
  void setViewStyle(ListStyle style);

  QStandardItemModel* model() { return &model_; }
  QItemSelectionModel* selectionModel() const;
  // The view that shows the items in the current style.
  QAbstractItemView* currentView() const;

 private:
  QStandardItemModel model_;
  QTreeView* details_;
  QListView* icons_;
  QStackedLayout* stack_;
  ListStyle style_ = ListStyle::Details;
};

}  // namespace zel::app
