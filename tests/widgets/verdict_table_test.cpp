/*
 * Checks VerdictTable, a tree of verdict rows placed under two group captions, where each row has
 * a number, a name and two bank cells holding an icon and text. builtRows and checkedRows give the
 * same five rows before and after checking, so setting the second after the first exercises the
 * in-place update. Rows with another name, group or count force a rebuild instead. Cells are read
 * back through the table's accessors, the item icons, the tooltips and the accessibility
 * interface.
 */
#include <gtest/gtest.h>

#include <QAccessible>

#include "app/widgets/verdict_table.h"

namespace {

using zel::app::VerdictTable;
using zel::formats::CellIcon;
using zel::formats::RowGroup;
using zel::formats::VerdictCell;
using zel::formats::VerdictRow;

VerdictRow row(const char* name, RowGroup group, CellIcon bank0, CellIcon bank1, std::string text1 = {}) {
  // Bank 0 never gets text; any text given goes to the bank-1 cell.
  return VerdictRow{name, group, {VerdictCell{bank0, {}}, VerdictCell{bank1, std::move(text1)}}};
}

// The rows of an ONK-140 image, as the first call builds them and the second completes them.
std::vector<VerdictRow> builtRows() {
  return {
      row("Дата установки", RowGroup::LongTerm, CellIcon::ToCheck, CellIcon::ToCheck),
      row("Наработка крана", RowGroup::LongTerm, CellIcon::ToCheck, CellIcon::ToCheck),
      row("Рабочие циклы", RowGroup::LongTerm, CellIcon::ToCheck, CellIcon::ToCheck),
      row("Введенные ограничения", RowGroup::LongTerm, CellIcon::ToCheck, CellIcon::None),
      row("Данные о параметрах", RowGroup::Operative, CellIcon::ToCheck, CellIcon::None),
  };
}

std::vector<VerdictRow> checkedRows() {
  auto rows = builtRows();
  rows[0].bank = {VerdictCell{CellIcon::Good, {}}, VerdictCell{CellIcon::Bad, {}}};
  rows[1].bank = {VerdictCell{CellIcon::Good, {}}, VerdictCell{CellIcon::Good, {}}};
  rows[2].bank = {VerdictCell{CellIcon::Bad, {}}, VerdictCell{CellIcon::Good, {}}};
  // Only bank 0 changes here, so the bank-1 cell of this row stays without an icon, read later as
  // a bank with no copy.
  rows[3].bank[0] = VerdictCell{CellIcon::Good, {}};
  // The bank-1 cell of the last row shows a count in place of an icon.
  rows[4].bank = {VerdictCell{CellIcon::Good, {}}, VerdictCell{CellIcon::None, "1110"}};
  return rows;
}

class VerdictTableFixture : public testing::Test {
 protected:
  // The icon the table shows in a bank cell is the table's picture of `expected` (or none).
  void expectCell(int r, int bank, CellIcon expected, const QString& text = {}) {
    SCOPED_TRACE(testing::Message() << "row " << r << " bank " << bank);
    EXPECT_EQ(table.cellIcon(r, bank), expected);
    EXPECT_EQ(table.cellText(r, bank), text);
    // Icons are compared by cache key, so the cell must show the very icon the table hands out for
    // that verdict, not merely one that looks the same.
    const QIcon shown = table.rowItem(r)->icon(VerdictTable::Bank0Column + bank);
    if (expected == CellIcon::None) {
      EXPECT_TRUE(shown.isNull());
    } else {
      EXPECT_EQ(shown.cacheKey(), table.icon(expected).cacheKey());
    }
  }

  VerdictTable table;
};

TEST_F(VerdictTableFixture, HasTheColumnsOfTheReport) {
  const QStringList expected{"№", "Наименование параметра/группы параметров", "Банк-0", "Банк-1"};
  ASSERT_EQ(table.columnCount(), 4);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(table.headerItem()->text(c), expected[c]);
  EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(table.rowCount(), 0);
  // Group captions exist before any rows are set and stay hidden while the table is empty.
  EXPECT_TRUE(table.groupItem(RowGroup::LongTerm)->isHidden()) << "no captions over an empty table";
}

TEST_F(VerdictTableFixture, RowsStandUnderTheirGroupInBuildOrder) {
  const auto rows = builtRows();
  table.setRows(rows);
  ASSERT_EQ(table.rowCount(), 5);
  QTreeWidgetItem* longTerm = table.groupItem(RowGroup::LongTerm);
  QTreeWidgetItem* operative = table.groupItem(RowGroup::Operative);
  EXPECT_EQ(longTerm->text(0), "Долговременная память");
  EXPECT_EQ(operative->text(0), "Оперативная память");
  EXPECT_FALSE(longTerm->isHidden());
  EXPECT_TRUE(longTerm->isExpanded() && operative->isExpanded());
  EXPECT_EQ(longTerm->childCount(), 4);
  EXPECT_EQ(operative->childCount(), 1);
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(table.rowName(r), QString::fromStdString(rows[r].name));
    EXPECT_EQ(table.rowGroup(r), rows[r].group);
    EXPECT_EQ(table.rowItem(r)->parent(), table.groupItem(rows[r].group));
    // The number column shows only the row-state icon; the number itself goes to assistive tools,
    // as checked below.
    EXPECT_TRUE(table.rowItem(r)->text(VerdictTable::NumberColumn).isEmpty());
    EXPECT_EQ(table.rowItem(r)->icon(VerdictTable::NumberColumn).cacheKey(), table.icon(CellIcon::RowState).cacheKey());
    EXPECT_FALSE(table.rowItem(r)->flags() & Qt::ItemIsEditable);
  }
  // A group's children follow the order of the rows, so row 3 is the fourth long-term child.
  EXPECT_EQ(longTerm->child(3), table.rowItem(3));
}

TEST_F(VerdictTableFixture, ShowsTheIconAndTextOfEveryBankCell) {
  table.setRows(builtRows());
  for (int r = 0; r < 3; ++r) {
    expectCell(r, 0, CellIcon::ToCheck);
    expectCell(r, 1, CellIcon::ToCheck);
  }
  expectCell(3, 1, CellIcon::None);

  table.setRows(checkedRows());
  expectCell(0, 0, CellIcon::Good);
  expectCell(0, 1, CellIcon::Bad);
  expectCell(2, 0, CellIcon::Bad);
  expectCell(3, 0, CellIcon::Good);
  expectCell(3, 1, CellIcon::None);
  expectCell(4, 0, CellIcon::Good);
  expectCell(4, 1, CellIcon::None, "1110");
  // Each of the first four CellIcon values has a non-null picture, while None has none.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(table.icon(static_cast<CellIcon>(i)).isNull());
  EXPECT_TRUE(table.icon(CellIcon::None).isNull());
}

TEST_F(VerdictTableFixture, AssistiveToolsReadEveryCellInWords) {
  table.setRows(checkedRows());
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&table);
  ASSERT_NE(access, nullptr);
  QAccessibleTableInterface* grid = access->tableInterface();
  ASSERT_NE(grid, nullptr);
  // Assistive tools count the shown lines, group captions included.
  const auto lineOf = [&](int row) {
    int line = 0;
    for (QTreeWidgetItem* above = table.itemAbove(table.rowItem(row)); above != nullptr; above = table.itemAbove(above))
      ++line;
    return line;
  };
  const auto nameOf = [&](int row, int column) {
    QAccessibleInterface* cell = grid->cellAt(lineOf(row), column);
    // A missing cell gives a marker text that fails the comparison instead of crashing.
    return cell != nullptr ? cell->text(QAccessible::Name) : QStringLiteral("<no cell>");
  };
  // A bank cell in the words of its tooltip: a verdict, a count, or a bank without the block.
  struct Case {
    int row, bank;
    const char* words;
  };
  const Case cases[] = {
      {0, 0, "Контрольная сумма верна"},
      {0, 1, "Ошибка контрольной суммы"},
      {3, 1, "Нет копии в этом банке"},
      {4, 1, "Исправных записей: 1110"},
  };
  for (const Case& c : cases) {
    const int column = VerdictTable::Bank0Column + c.bank;
    EXPECT_EQ(table.rowItem(c.row)->toolTip(column), QString::fromUtf8(c.words));
    EXPECT_EQ(nameOf(c.row, column), QString::fromUtf8(c.words));
  }
  // No cell of a row is nameless: the number column reads the row's number, the name column the name.
  for (int row = 0; row < table.rowCount(); ++row) {
    // The number column reads row + 1 even though it shows no text.
    EXPECT_EQ(nameOf(row, VerdictTable::NumberColumn), QString::number(row + 1));
    EXPECT_EQ(nameOf(row, VerdictTable::NameColumn), table.rowName(row));
  }
  table.setRows(builtRows());
  // After the unchecked rows are set again, row 0's bank-1 cell is back to ToCheck and is read in
  // those words.
  EXPECT_EQ(nameOf(0, VerdictTable::Bank1Column), QStringLiteral("Не проверено"));
}

TEST_F(VerdictTableFixture, CellChangesKeepTheItems) {
  table.setRows(builtRows());
  std::vector<QTreeWidgetItem*> before;
  for (int r = 0; r < table.rowCount(); ++r) before.push_back(table.rowItem(r));

  table.setRows(checkedRows());
  ASSERT_EQ(table.rowCount(), 5);
  // Same names, groups and count mean the items are kept and only the cells change.
  for (int r = 0; r < 5; ++r) EXPECT_EQ(table.rowItem(r), before[r]) << r;
  EXPECT_EQ(table.groupItem(RowGroup::Operative)->childCount(), 1);
  // The update leaves repainting enabled on the table.
  EXPECT_TRUE(table.updatesEnabled());
  expectCell(4, 1, CellIcon::None, "1110");
}

TEST_F(VerdictTableFixture, ANewShapeRebuildsTheRows) {
  table.setRows(checkedRows());
  auto renamed = builtRows();
  renamed[1].name = "Характеристическое число";
  renamed[2].group = RowGroup::Operative;
  // A changed name and a row moved to the other group make a new shape. The rows are rebuilt with
  // three long-term and two operative children, and the cells take the new rows' values.
  table.setRows(renamed);
  EXPECT_EQ(table.rowName(1), "Характеристическое число");
  EXPECT_EQ(table.rowGroup(2), RowGroup::Operative);
  EXPECT_EQ(table.groupItem(RowGroup::LongTerm)->childCount(), 3);
  EXPECT_EQ(table.groupItem(RowGroup::Operative)->childCount(), 2);
  expectCell(0, 1, CellIcon::ToCheck);
  expectCell(4, 1, CellIcon::None);

  auto longer = builtRows();
  longer.push_back(row("Данные о перегрузках", RowGroup::Operative, CellIcon::Good, CellIcon::None, "2600"));
  // A longer list also rebuilds, and the added row's count text shows.
  table.setRows(longer);
  ASSERT_EQ(table.rowCount(), 6);
  expectCell(5, 1, CellIcon::None, "2600");

  // An empty list removes every row, rowItem answers null past the end, and both captions hide
  // again.
  table.setRows({});
  EXPECT_EQ(table.rowCount(), 0);
  EXPECT_EQ(table.rowItem(0), nullptr);
  EXPECT_TRUE(table.groupItem(RowGroup::LongTerm)->isHidden());
  EXPECT_TRUE(table.groupItem(RowGroup::Operative)->isHidden());
}

TEST_F(VerdictTableFixture, OnlyOperativeRowsHideTheLongTermCaption) {
  // A caption is shown only while its group has rows.
  table.setRows({row("Данные о параметрах", RowGroup::Operative, CellIcon::ToCheck, CellIcon::None)});
  EXPECT_TRUE(table.groupItem(RowGroup::LongTerm)->isHidden());
  EXPECT_FALSE(table.groupItem(RowGroup::Operative)->isHidden());
}

}  // namespace
