#pragma once

#include <QIcon>
#include <QString>
#include <QTreeWidget>
#include <array>
#include <vector>

#include "formats/integrity_model.h"

// The verdict table: one row per block group or record area, grouped under the captions of long-term and
// operative memory, with a verdict icon and text per bank. Read-only.
//
// Rows keep their index in build order. setRows() rebuilds the items only when the rows change in number,
// name or group; otherwise it touches just the cells that changed.
namespace zel::app {

class VerdictTable : public QTreeWidget {
  Q_OBJECT
 public:
  enum Column { NumberColumn = 0, NameColumn = 1, Bank0Column = 2, Bank1Column = 3 };

  explicit VerdictTable(QWidget* parent = nullptr);

  // Shows `rows`; rows keep their index in build order.
  void setRows(const std::vector<zel::formats::VerdictRow>& rows);

  // What the table shows, by row index.
  int rowCount() const { return static_cast<int>(rowItems_.size()); }
  QTreeWidgetItem* rowItem(int row) const;
  QString rowName(int row) const;
  zel::formats::RowGroup rowGroup(int row) const;
  zel::formats::CellIcon cellIcon(int row, int bank) const;
  QString cellText(int row, int bank) const;

  // The caption item of a group; hidden while the group has no rows.
  QTreeWidgetItem* groupItem(zel::formats::RowGroup group) const;

  // The 24x24 picture of an icon of the table; a null icon for CellIcon::None.
  QIcon icon(zel::formats::CellIcon which) const;

  // Wide enough for every heading (the name heading in two lines), for the row names of every limiter
  // type whole and for the bank columns, with room for the vertical scroll bar.
  QSize minimumSizeHint() const override;
  // The least width of the name column at which its heading wraps into two lines.
  int nameHeadingWidth() const;
  // The width a name column needs to show `text` whole.
  int nameColumnWidthFor(const QString& text) const;

 private:
  static constexpr int kGroupCount = 2;

  bool sameShape(const std::vector<zel::formats::VerdictRow>& rows) const;
  void rebuild(const std::vector<zel::formats::VerdictRow>& rows);
  void showCell(QTreeWidgetItem* item, int bank, const zel::formats::VerdictCell& cell) const;

  std::array<QIcon, 4> icons_;
  std::array<QTreeWidgetItem*, kGroupCount> groups_{};
  std::vector<QTreeWidgetItem*> rowItems_;
  std::vector<zel::formats::VerdictRow> rows_;  // what is shown
};

}  // namespace zel::app
