/*
 * Shows one QStandardItemModel through two stacked views: a QTreeView for the details style and a
 * QListView for the large icons and the list, and setViewStyle brings one of them forward. Both
 * views share the list view's selection model, so a selection survives a change of style, and its
 * changes are split into per-row signals, losses before gains. An event filter on both views turns
 * typed keys into characters. setEntries rebuilds the model and keeps the picture number and kind
 * on the caption, so that entry() can give them back.
 */
#include "app/widgets/file_list_view.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListView>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>

namespace zel::app {

namespace {

// The caption item keeps the picture's number and the kind key, which no column shows.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kKindRole = Qt::UserRole + 2;

constexpr int kSizeColumnMaxWidth = 100;

// The rows that `selection` touches, each once, in ascending order.
std::vector<int> rowsOf(const QItemSelection& selection) {
  // selection.indexes() gives one index per cell, so a two-column row appears twice; sorting and
  // then unique turn indexes in rows 5, 3, 5, 3 into rows 3 and 5.
  std::vector<int> rows;
  for (const QModelIndex& index : selection.indexes()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

QStandardItem* listItem(const QString& text) {
  auto* item = new QStandardItem(text);
  // The items can be selected but neither edited nor checked.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

// Enter and Backspace as the characters a text input gives for them; other keys as their text.
std::optional<QChar> typedCharacter(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Return:
    // The Enter keys of the main keyboard and of the keypad both give the same carriage return.
    case Qt::Key_Enter: return QChar(u'\r');
    case Qt::Key_Backspace: return QChar(u'\b');
    default: break;
  }
  // Keys with no text, such as arrows or bare modifiers, type nothing; of a text with several
  // characters only the first is told.
  if (key.text().isEmpty()) return std::nullopt;
  return key.text().front();
}

// The names of the list: in the large icons a long name keeps its end; in every style a name that is not
// shown whole shows as a tooltip.
class FileNameDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Draws the item as the style would, but with shownText in place of the text, so only the large
  // icons show a fitted name.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    shown.text = shownText(shown);
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, widget);
  }

  // A large icon takes its whole grid cell, so that its name wraps at the cell's width.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    const auto* list = qobject_cast<const QListView*>(parent());
    // In the list style the grid size is invalid, so the style's own hint is used.
    if (largeIcons(shown) && list != nullptr && list->gridSize().isValid()) return list->gridSize();
    return QStyledItemDelegate::sizeHint(option, index);
  }

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    // Only tooltips over the name column are handled here; other help events and the size column
    // go to the base class.
    if (event->type() != QEvent::ToolTip || index.column() != 0)
      return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    // Both branches return true, so the event counts as handled; a name that fits also hides a
    // tooltip that is still showing from another item.
    if (shownWhole(shown, view)) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(event->globalPos(), shown.text, view->viewport(), option.rect);
    }
    return true;
  }

 private:
  // The large-icon style is recognised by the picture above the text and word wrapping, which
  // setViewStyle turns on only for that style.
  static bool largeIcons(const QStyleOptionViewItem& option) {
    return option.decorationPosition == QStyleOptionViewItem::Top &&
           option.features.testFlag(QStyleOptionViewItem::WrapText);
  }

  // Where the text goes and how wide it may be, as the style draws it.
  static QRect textArea(const QStyleOptionViewItem& option) {
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The text area is narrowed by the focus frame margin plus one pixel on each side, so a name
    // is measured against the width its characters really get.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).adjusted(margin, 0, -margin, 0);
  }

  static QString shownText(const QStyleOptionViewItem& option) {
    if (!largeIcons(option)) return option.text;
    const QRect area = textArea(option);
    // The number of lines that fit the text area's height, at least one: 30 pixels at a line
    // spacing of 14 give 2.
    const int lines = std::max(1, area.height() / std::max(1, option.fontMetrics.lineSpacing()));
    return fittedName(option.text, option.font, area.width(), lines);
  }

  static bool shownWhole(const QStyleOptionViewItem& option, const QAbstractItemView* view) {
    // In the large icons a name is whole when fitting it left it unchanged.
    if (largeIcons(option)) return shownText(option) == option.text;
    // A name wider than its column is cut; one that runs past the list's edge is hidden there.
    const QRect area = textArea(option);
    // The text cannot reach past the viewport, and both rights are inclusive: an area from 10 to
    // 129 holds a name 120 pixels wide.
    const int right = std::min(area.right(), view->viewport()->rect().right());
    return option.fontMetrics.horizontalAdvance(option.text) <= right - area.left() + 1;
  }
};

}  // namespace

// Lays the name out at `width` and keeps the text of every line but the last. The rest goes on the
// last line, middle-elided if it is too wide. The lines are joined by line separators, so the
// painter breaks them exactly there.
QString fittedName(const QString& name, const QFont& font, int width, int lines) {
  const QFontMetrics metrics(font);
  QTextLayout layout(name, font);
  QTextOption wrap;
  wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(wrap);
  QStringList kept;
  int next = 0;
  layout.beginLayout();
  // At most lines − 1 lines are laid out; with lines of 1 or less the loop does nothing and the
  // whole name is the rest.
  while (kept.size() + 1 < lines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    kept.append(name.mid(line.textStart(), line.textLength()));
    next = line.textStart() + line.textLength();
  }
  layout.endLayout();
  const QString rest = name.mid(next);
  // When the rest fits on one line the name is returned unchanged, not split, and the view wraps
  // it itself.
  if (metrics.horizontalAdvance(rest) <= width) return name;
  // Eliding in the middle keeps the last characters, and with them the extension.
  kept.append(metrics.elidedText(rest, Qt::ElideMiddle, width));
  return kept.join(QChar::LineSeparator);
}

// Only the three stored numbers map to a style; 1 or any other value gives none.
std::optional<ListStyle> listStyleFromSetting(int value) {
  switch (value) {
    case static_cast<int>(ListStyle::LargeIcons): return ListStyle::LargeIcons;
    case static_cast<int>(ListStyle::List): return ListStyle::List;
    case static_cast<int>(ListStyle::Details): return ListStyle::Details;
    default: return std::nullopt;
  }
}

FileListView::FileListView(QWidget* parent)
    : QWidget(parent), details_(new QTreeView(this)), icons_(new QListView(this)), stack_(new QStackedLayout(this)) {
  model_.setHorizontalHeaderLabels({QStringLiteral("Имя"), QString()});
  // Both views get the same model, settings, filter and delegate; each delegate is parented to its
  // view, which its sizeHint reads as a list view.
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(icons_)}) {
    view->setModel(&model_);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->installEventFilter(this);
    view->setItemDelegate(new FileNameDelegate(view));
    connect(view, &QAbstractItemView::doubleClicked, this, &FileListView::doubleClicked);
    stack_->addWidget(view);
  }
  // The tree takes the list's selection model, so both views share one selection and the
  // connection below covers both.
  details_->setSelectionModel(icons_->selectionModel());
  details_->setRootIsDecorated(false);
  details_->setUniformRowHeights(true);
  details_->setIconSize(QSize(16, 16));
  details_->header()->setStretchLastSection(false);
  details_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // The name column stretches, while the size column keeps the fixed width that fitSizeColumn
  // gives it.
  details_->header()->setSectionResizeMode(1, QHeaderView::Fixed);
  // Adjust lays the icons out again when the view is resized, and Static keeps them from being
  // dragged.
  icons_->setResizeMode(QListView::Adjust);
  icons_->setMovement(QListView::Static);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &FileListView::tellSelectionChange);
  setViewStyle(ListStyle::Details);
  // While the model is still empty, the size column is fitted to its heading alone.
  fitSizeColumn();
}

void FileListView::setViewStyle(ListStyle style) {
  style_ = style;
  // Details only brings the tree forward; the list keeps the settings of the last icon style.
  if (style == ListStyle::Details) {
    stack_->setCurrentWidget(details_);
    return;
  }
  const bool large = style == ListStyle::LargeIcons;
  icons_->setViewMode(large ? QListView::IconMode : QListView::ListMode);
  icons_->setFlow(large ? QListView::LeftToRight : QListView::TopToBottom);
  icons_->setWrapping(true);
  icons_->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
  icons_->setGridSize(large ? QSize(98, 76) : QSize());  // two columns in the browser's width, two text lines
  icons_->setWordWrap(large);
  stack_->setCurrentWidget(icons_);
}

QItemSelectionModel* FileListView::selectionModel() const { return icons_->selectionModel(); }

QAbstractItemView* FileListView::currentView() const {
  return style_ == ListStyle::Details ? static_cast<QAbstractItemView*>(details_)
                                      : static_cast<QAbstractItemView*>(icons_);
}

void FileListView::setEntries(const std::vector<FileListEntry>& entries, const Images& images) {
  // The items go without a word, as a list control forgets its items when it is emptied.
  const QSignalBlocker quiet(selectionModel());
  // With signals blocked, clearing the selection before the rows go means that removing them tells
  // nothing.
  selectionModel()->clear();
  model_.removeRows(0, model_.rowCount());
  // setRowCount creates all rows at once, and setItem then fills their two cells.
  model_.setRowCount(static_cast<int>(entries.size()));
  for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
    const FileListEntry& e = entries[static_cast<std::size_t>(row)];
    QStandardItem* caption = listItem(e.caption);
    // A picture number out of range leaves the caption without an icon, but the number is still
    // stored, so entry() returns it as given.
    if (e.image >= 0 && e.image < static_cast<int>(images.size()))
      caption->setIcon(images[static_cast<std::size_t>(e.image)]);
    caption->setData(e.image, kImageRole);
    // subItems[0], the size, is shown in column 1, while subItems[1], the kind, is kept only in a
    // role.
    caption->setData(e.subItems[1], kKindRole);
    QStandardItem* size = listItem(e.subItems[0]);
    size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    model_.setItem(row, 0, caption);
    model_.setItem(row, 1, size);
  }
  // The selection is cleared again once the rows are filled, so no item is selected when the
  // blocker ends.
  selectionModel()->clear();
  fitSizeColumn();
}

FileListEntry FileListView::entry(int row) const {
  const QStandardItem* caption = model_.item(row, 0);
  const QStandardItem* size = model_.item(row, 1);
  // A row without a caption item gives an empty entry.
  if (caption == nullptr) return {};
  return {caption->text(),
          caption->data(kImageRole).toInt(),
          {size != nullptr ? size->text() : QString(), caption->data(kKindRole).toString()}};
}

std::optional<int> FileListView::selectedItem() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  // A selected row gives one index per column; the first index's row is enough, since single
  // selection allows one row.
  if (selected.isEmpty()) return std::nullopt;
  return selected.front().row();
}

void FileListView::selectItem(int row) {
  // ClearAndSelect together with Rows selects both cells of the row and moves the current item
  // there, so selectionChanged fires as it does for a click.
  selectionModel()->setCurrentIndex(model_.index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool FileListView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // The key is never consumed: keyTyped is emitted first, and then the view handles the key as
    // usual.
    if (const auto key = typedCharacter(*static_cast<QKeyEvent*>(event))) emit keyTyped(*key);
  }
  return QWidget::eventFilter(watched, event);  // the view handles the key as well
}

void FileListView::tellSelectionChange(const QItemSelection& selected, const QItemSelection& deselected) {
  const std::vector<int> lost = rowsOf(deselected);
  const std::vector<int> gained = rowsOf(selected);
  // Losses are told before gains, so when row 2 gives the selection to row 5 the signals are (2,
  // false) and then (5, true).
  for (int row : lost) emit itemSelectionChanged(row, false);
  for (int row : gained) emit itemSelectionChanged(row, true);
}

void FileListView::fitSizeColumn() {
  // The size column takes what its texts need, at most 100 pixels; the name column the rest.
  const QFontMetrics metrics(details_->font());
  int needed = details_->header()->sectionSizeHint(1);
  for (int row = 0; row < model_.rowCount(); ++row) {
    // Each text needs its advance plus 12 pixels, and the heading's own hint is the starting need.
    needed = std::max(needed, metrics.horizontalAdvance(model_.item(row, 1)->text()) + 12);
  }
  // The need is kept between 40 and 100 pixels: texts needing 130 still get 100.
  details_->header()->resizeSection(1, std::clamp(needed, 40, kSizeColumnMaxWidth));
}

}  // namespace zel::app
