#pragma once

// The file list: one list of items (caption with picture, and further columns) shown as large icons, as a
// list, or as details with column headings. The three views share one model and one selection.
//
// Selection changes are told item by item, as a list control of the desktop tells them: first the item
// that lost the selection, then the one that gained it. A double click and the keys typed in either view
// are told as well.

#include <QIcon>
#include <QStandardItemModel>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "app/logic/browser_model.h"

class QAbstractItemView;
class QFont;
class QItemSelection;
class QItemSelectionModel;
class QListView;
class QStackedLayout;
class QTreeView;

namespace zel::app {

// `name` as it fits `lines` lines of `width` pixels, wrapped as the large icons wrap it: a name that needs
// more lines loses characters from the middle of its last line, never its end (the extension).
QString fittedName(const QString& name, const QFont& font, int width, int lines);

// The numbers are the ones stored in "ZEL.ini".
enum class ListStyle : int { LargeIcons = 0, List = 2, Details = 3 };

// The style a stored number names; none for any other number (the list then keeps its style).
std::optional<ListStyle> listStyleFromSetting(int value);

class FileListView : public QWidget {
  Q_OBJECT
 public:
  // One icon per FileListImage, each with its small (16 x 16) and large (32 x 32) picture.
  using Images = std::array<QIcon, 3>;

  explicit FileListView(QWidget* parent = nullptr);

  ListStyle viewStyle() const { return style_; }
  void setViewStyle(ListStyle style);

  QStandardItemModel* model() { return &model_; }
  QItemSelectionModel* selectionModel() const;
  // The view that shows the items in the current style.
  QAbstractItemView* currentView() const;

  // Replaces all items by `entries`, in their order; afterwards no item is selected. Nothing is told
  // about the items that go.
  void setEntries(const std::vector<FileListEntry>& entries, const Images& images);
  int count() const { return model_.rowCount(); }
  // The item at `row` as it was given.
  FileListEntry entry(int row) const;
  std::optional<int> selectedItem() const;
  // Selects the item at `row` alone, as a click does (the changes are told).
  void selectItem(int row);

 signals:
  // `row` lost (false) or gained (true) the selection.
  void itemSelectionChanged(int row, bool selected);
  void doubleClicked();
  // A key typed in the list, as its character: '\r' for Enter, '\b' for Backspace.
  void keyTyped(QChar key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void tellSelectionChange(const QItemSelection& selected, const QItemSelection& deselected);
  void fitSizeColumn();

  QStandardItemModel model_;
  QTreeView* details_;
  QListView* icons_;
  QStackedLayout* stack_;
  ListStyle style_ = ListStyle::Details;
};

}  // namespace zel::app
