/*
 * Shows integrity verdicts as a two-level tree: a caption item for each memory group, and under it
 * one row per verdict with a state icon, the name and one cell per bank. setRows rebuilds the
 * items when row names or groups change; otherwise it updates only the bank cells that differ.
 * rows_ keeps the last rows for that comparison, and rowItems_ keeps the items in the given order
 * for the accessors. The delegate draws captions and centred number icons, and the header makes
 * headings two lines high.
 */
#include "app/widgets/verdict_table.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "app/widgets/pictures.h"
#include "formats/memory_maps.h"

namespace zel::app {

using zel::formats::CellIcon;
using zel::formats::RowGroup;
using zel::formats::VerdictCell;
using zel::formats::VerdictRow;

namespace {

constexpr int kIconSide = 24;
constexpr int kRowHeight = 28;
constexpr int kCaptionHeight = 28;
constexpr int kNumberWidth = kIconSide + 10;
constexpr int kTextPadding = 14;  // around a cell's or a heading's text
constexpr int kHeadingLines = 2;  // the name heading wraps onto a second line rather than widen the table

const QColor kCaptionText(0x1F, 0x4E, 0x8C);
const QColor kCaptionRule(0xB8, 0xC7, 0xDC);
const QColor kCaptionBack(0xF2, 0xF5, 0xFA);

constexpr std::array<const char*, 4> kIconPictures{":/widgets/row_state.svg", ":/widgets/to_check.svg",
                                                   ":/widgets/good.svg", ":/widgets/bad.svg"};
// The pictures are indexed by CellIcon value, so every value up to Bad needs its picture, in enum
// order.
static_assert(kIconPictures.size() == static_cast<std::size_t>(CellIcon::Bad) + 1);

const std::array<QString, 2> kGroupCaptions{QStringLiteral("Долговременная память"),
                                            QStringLiteral("Оперативная память")};

// Each picture is rendered at one and at two device pixels per unit, so the icon has a sharper
// pixmap for high-density screens.
QIcon loadIcon(const char* path) {
  QIcon icon;
  for (qreal ratio : {1.0, 2.0})
    icon.addPixmap(zel::app::svgPicture(QString::fromLatin1(path), QSize(kIconSide, kIconSide), ratio));
  return icon;
}

// The bank columns follow each other, so bank 1 lies one column to the right of bank 0.
int bankColumn(int bank) { return VerdictTable::Bank0Column + bank; }

// Two cells count as the same when both icon and text match; setRows redraws only the cells that
// differ.
bool sameCell(const VerdictCell& a, const VerdictCell& b) { return a.icon == b.icon && a.text == b.text; }

// A bank cell in words, for its tooltip and for assistive tools: a count, or what its icon says.
QString cellWords(const VerdictCell& cell) {
  // A cell with a count is described by its count, whatever its icon.
  if (!cell.text.empty()) return QStringLiteral("Исправных записей: ") + QString::fromStdString(cell.text);
  switch (cell.icon) {
    case CellIcon::Good: return QStringLiteral("Контрольная сумма верна");
    case CellIcon::Bad: return QStringLiteral("Ошибка контрольной суммы");
    case CellIcon::ToCheck: return QStringLiteral("Не проверено");
    case CellIcon::None: return QStringLiteral("Нет копии в этом банке");
    case CellIcon::RowState: break;
  }
  // RowState has no words of its own, so it falls through to an empty text.
  return {};
}

// Group captions span the row as a bold title followed by a rule; the state icon sits in the middle of the
// narrow number column.
class VerdictDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Items without a parent are the group captions, whose text sits in column 0 and is painted
    // across the spanned row.
    if (!index.parent().isValid()) {
      paintCaption(painter, option, index.data().toString());
    } else if (index.column() == VerdictTable::NumberColumn) {
      paintCentredIcon(painter, option, index);
    } else {
      QStyledItemDelegate::paint(painter, option, index);
    }
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Rows and captions are at least 28 pixels high; a larger font makes them higher.
    size.setHeight(std::max(size.height(), index.parent().isValid() ? kRowHeight : kCaptionHeight));
    return size;
  }

 private:
  static void paintCaption(QPainter* painter, const QStyleOptionViewItem& option, const QString& text) {
    painter->save();
    const QRect box = option.rect;
    painter->fillRect(box, kCaptionBack);
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(kCaptionText);
    const QRect textBox = box.adjusted(8, 0, -8, 0);
    QRect used;
    // `used` receives where the text ended, so the rule can start 10 pixels past it.
    painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text, &used);
    painter->setPen(kCaptionRule);
    // The rule lies one pixel below the middle of the caption.
    const int y = box.center().y() + 1;
    // The rule is drawn only when there is room for it; a caption whose text fills the box gets
    // none.
    if (used.right() + 10 < textBox.right()) painter->drawLine(used.right() + 10, y, textBox.right(), y);
    painter->restore();
  }

  // The item is drawn without its icon, so the style paints the background and focus as usual; the
  // icon is then painted centred in the cell instead of at its left.
  void paintCentredIcon(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    const QIcon icon = plain.icon;
    plain.icon = QIcon();
    plain.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
    // The icon takes a box of the option's decoration size, centred in the cell.
    const QRect place = QStyle::alignedRect(option.direction, Qt::AlignCenter, option.decorationSize, option.rect);
    icon.paint(painter, place);
  }
};

// Headings as high as two lines, so that the name heading can wrap where its column is narrower.
class VerdictHeader : public QHeaderView {
 public:
  // Without elision, a wrapped heading is never shortened with an ellipsis.
  explicit VerdictHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) { setTextElideMode(Qt::ElideNone); }

 protected:
  QSize sectionSizeFromContents(int logicalIndex) const override {
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // The default hint fits one line, so with kHeadingLines of 2 one more line spacing is added.
    size.rheight() += (kHeadingLines - 1) * fontMetrics().lineSpacing();
    return size;
  }
};

// How many lines `text` takes when wrapped at its words to `width` pixels.
int wrappedLines(const QFontMetrics& metrics, const QString& text, int width) {
  // The box is practically unlimited in height, so its height counts every wrapped line: 42 pixels
  // at a line spacing of 14 give 3.
  const QRect box = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text);
  return box.height() / std::max(1, metrics.lineSpacing());
}

}  // namespace

VerdictTable::VerdictTable(QWidget* parent) : QTreeWidget(parent) {
  // icons_ is filled in CellIcon order from kIconPictures.
  for (std::size_t i = 0; i < icons_.size(); ++i) icons_[i] = loadIcon(kIconPictures[i]);

  setHeader(new VerdictHeader(this));
  setColumnCount(4);
  setHeaderLabels({QStringLiteral("№"), QStringLiteral("Наименование параметра/группы параметров"),
                   QStringLiteral("Банк-0"), QStringLiteral("Банк-1")});
  headerItem()->setTextAlignment(NumberColumn, Qt::AlignCenter);
  // The header hands the word-wrap flag on to the style with the alignment.
  headerItem()->setData(NameColumn, Qt::TextAlignmentRole, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextWordWrap);
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(NumberColumn, QHeaderView::Fixed);
  header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
  header()->setSectionResizeMode(Bank0Column, QHeaderView::Fixed);
  header()->setSectionResizeMode(Bank1Column, QHeaderView::Fixed);
  header()->resizeSection(NumberColumn, kNumberWidth);
  // The bank columns hold an icon or a record count of up to five digits, and their headings whole.
  for (const int column : {Bank0Column, Bank1Column}) {
    const QFontMetrics& metrics = header()->fontMetrics();
    const int heading = metrics.horizontalAdvance(headerItem()->text(column));
    const int count = QFontMetrics(font()).horizontalAdvance(QStringLiteral("00000"));
    // Each bank column is as wide as the widest of the icon, its heading and five digits, plus
    // padding: a 50-pixel heading and 40-pixel digits give 64.
    header()->resizeSection(column, std::max({kIconSide, heading, count}) + kTextPadding);
  }

  setItemDelegate(new VerdictDelegate(this));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setIndentation(0);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Rows cannot be selected; the table only shows verdicts.
  setSelectionMode(QAbstractItemView::NoSelection);
  // Reached by Tab, so that the keyboard can scroll the rows and assistive tools can read them.
  setFocusPolicy(Qt::StrongFocus);
  setIconSize(QSize(kIconSide, kIconSide));

  for (int g = 0; g < kGroupCount; ++g) {
    auto* caption = new QTreeWidgetItem(this, QStringList{kGroupCaptions[g]});
    caption->setFlags(Qt::ItemIsEnabled);
    // The caption's text spans all columns, which the delegate fills with the title and the rule.
    caption->setFirstColumnSpanned(true);
    // The caption spans the row: assistive tools read it in each of the row's cells.
    for (int column = NameColumn; column < columnCount(); ++column)
      caption->setData(column, Qt::AccessibleTextRole, kGroupCaptions[g]);
    // Captions start hidden; rebuild shows only the groups that get rows.
    caption->setHidden(true);
    groups_[g] = caption;
  }
}

int VerdictTable::nameColumnWidthFor(const QString& text) const {
  // The width is the text's advance in the table font plus the padding around it.
  return QFontMetrics(font()).horizontalAdvance(text) + kTextPadding;
}

int VerdictTable::nameHeadingWidth() const {
  // The least width at which the heading takes no more than its lines.
  const QString text = headerItem()->text(NameColumn);
  const QFontMetrics& metrics = header()->fontMetrics();
  int narrow = 1;
  int wide = metrics.horizontalAdvance(text);
  // Binary search between 1 pixel and the heading's unwrapped width: a width that fits in two
  // lines becomes the upper bound, one that needs more moves the lower bound past it, so the
  // search ends on the least fitting width.
  while (narrow < wide) {
    const int middle = (narrow + wide) / 2;
    if (wrappedLines(metrics, text, middle) <= kHeadingLines) {
      wide = middle;
    } else {
      narrow = middle + 1;
    }
  }
  return wide + kTextPadding;
}

QSize VerdictTable::minimumSizeHint() const {
  // The names of every limiter type's rows, so that the table keeps its width from one file to the next.
  int name = nameHeadingWidth();
  for (std::size_t type = 0; type < zel::formats::kLimiterTypeCount; ++type) {
    for (const zel::formats::MapRow& row : zel::formats::memoryMap(zel::formats::LimiterType(type)).rows)
      name = std::max(name, nameColumnWidthFor(QString::fromUtf8(row.name.data(), qsizetype(row.name.size()))));
  }
  // The names of the rows shown now count as well.
  for (const VerdictRow& row : rows_) name = std::max(name, nameColumnWidthFor(QString::fromStdString(row.name)));
  const int fixed =
      header()->sectionSize(NumberColumn) + header()->sectionSize(Bank0Column) + header()->sectionSize(Bank1Column);
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // The width adds both frame edges, the three fixed columns, the widest name and a vertical
  // scroll bar, so no name needs cutting; the height is the tree's own.
  return {2 * frameWidth() + fixed + name + scrollBar, QTreeWidget::minimumSizeHint().height()};
}

QIcon VerdictTable::icon(CellIcon which) const {
  const int index = static_cast<int>(which);
  // A value without a picture gives a null icon.
  return index >= 0 && index < static_cast<int>(icons_.size()) ? icons_[index] : QIcon();
}

QTreeWidgetItem* VerdictTable::groupItem(RowGroup group) const {
  const int index = static_cast<int>(group);
  // A group value without a caption gives null, and rebuild then files the row under the first
  // group.
  return index >= 0 && index < kGroupCount ? groups_[index] : nullptr;
}

void VerdictTable::setRows(const std::vector<VerdictRow>& rows) {
  // Updates are off while the items change, so the table is painted once at the end.
  setUpdatesEnabled(false);
  if (!sameShape(rows)) {
    rebuild(rows);
  } else {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (int bank = 0; bank < 2; ++bank) {
        // Only cells whose icon or text changed are redrawn; the rest keep their items as they
        // are.
        if (!sameCell(rows[i].bank[bank], rows_[i].bank[bank])) showCell(rowItems_[i], bank, rows[i].bank[bank]);
      }
    }
  }
  // rows_ is replaced only after the loop above has compared against the old cells.
  rows_ = rows;
  // Row names may have changed, so the layout asks for the minimum width again.
  updateGeometry();
  setUpdatesEnabled(true);
}

bool VerdictTable::sameShape(const std::vector<VerdictRow>& rows) const {
  if (rows.size() != rows_.size()) return false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Only names and groups decide the shape; bank cells may differ, because they are updated in
    // place.
    if (rows[i].name != rows_[i].name || rows[i].group != rows_[i].group) return false;
  }
  return true;
}

void VerdictTable::rebuild(const std::vector<VerdictRow>& rows) {
  // takeChildren detaches the old rows from their captions and qDeleteAll frees them; the captions
  // themselves stay.
  for (QTreeWidgetItem* group : groups_) qDeleteAll(group->takeChildren());
  rowItems_.clear();
  // The items are filled before they join their group, so that the model announces each group's rows once.
  std::array<QList<QTreeWidgetItem*>, kGroupCount> children;
  for (const VerdictRow& row : rows) {
    auto* item = new QTreeWidgetItem();
    item->setFlags(Qt::ItemIsEnabled);
    item->setIcon(NumberColumn, icons_[static_cast<int>(CellIcon::RowState)]);
    // The number read out for a row is its 1-based position across all groups: the third row given
    // is read as 3.
    item->setData(NumberColumn, Qt::AccessibleTextRole, QString::number(rowItems_.size() + 1));
    item->setText(NameColumn, QString::fromStdString(row.name));
    for (int bank = 0; bank < 2; ++bank) showCell(item, bank, row.bank[bank]);
    // A row whose group has no caption falls back to group 0.
    const int group = groupItem(row.group) != nullptr ? static_cast<int>(row.group) : 0;
    children[static_cast<std::size_t>(group)].append(item);
    rowItems_.push_back(item);
  }
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    groups_[g]->addChildren(children[g]);
    // A group with no rows keeps its caption hidden; each caption is expanded, because the user
    // cannot expand items.
    groups_[g]->setHidden(children[g].isEmpty());
    groups_[g]->setExpanded(true);
  }
}

void VerdictTable::showCell(QTreeWidgetItem* item, int bank, const VerdictCell& cell) const {
  const int column = bankColumn(bank);
  item->setIcon(column, icon(cell.icon));
  // The CellIcon value is kept in UserRole, so cellIcon can return it rather than a QIcon.
  item->setData(column, Qt::UserRole, static_cast<int>(cell.icon));
  item->setText(column, QString::fromStdString(cell.text));
  const QString words = cellWords(cell);
  item->setToolTip(column, words);
  item->setData(column, Qt::AccessibleTextRole, words);
}

QTreeWidgetItem* VerdictTable::rowItem(int row) const {
  return row >= 0 && row < rowCount() ? rowItems_[static_cast<std::size_t>(row)] : nullptr;
}

QString VerdictTable::rowName(int row) const {
  const QTreeWidgetItem* item = rowItem(row);
  return item ? item->text(NameColumn) : QString();
}

RowGroup VerdictTable::rowGroup(int row) const {
  const QTreeWidgetItem* item = rowItem(row);
  // A row is Operative only when its item sits under the second caption; any other row, or a
  // missing one, reads as LongTerm.
  return item && item->parent() == groups_[1] ? RowGroup::Operative : RowGroup::LongTerm;
}

CellIcon VerdictTable::cellIcon(int row, int bank) const {
  const QTreeWidgetItem* item = rowItem(row);
  // A missing row, a bank other than 0 or 1, or a cell with no stored value gives None.
  if (!item || bank < 0 || bank > 1) return CellIcon::None;
  const QVariant value = item->data(bankColumn(bank), Qt::UserRole);
  return value.isValid() ? static_cast<CellIcon>(value.toInt()) : CellIcon::None;
}

QString VerdictTable::cellText(int row, int bank) const {
  const QTreeWidgetItem* item = rowItem(row);
  return item && bank >= 0 && bank <= 1 ? item->text(bankColumn(bank)) : QString();
}

}  // namespace zel::app
