// The look of the main window: colours, fonts, pictures and the typing limits of the identification edits.

#include <QAbstractItemView>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyleOptionFrame>

#include "app/VKD_Main.h"
#include "app/widgets/bgr_color.h"
#include "app/widgets/charts_layout.h"
#include "app/widgets/pictures.h"
#include "app/widgets/typed_length_validator.h"
#include "app/widgets/whole_text_tip.h"

namespace {

// The caption that the form puts under `edit` in its group's grid, followed by a label that stands before
// the edit in its row (the "/" between the two limiter numbers, which share one caption).
QString captionOf(const QLineEdit& edit) {
  const auto* grid = qobject_cast<const QGridLayout*>(edit.parentWidget()->layout());
  if (grid == nullptr) return {};
  int row = 0;
  int column = 0;
  int rowSpan = 0;
  int columnSpan = 0;
  grid->getItemPosition(grid->indexOf(&edit), &row, &column, &rowSpan, &columnSpan);
  const auto labelAt = [grid](int r, int c) -> const QLabel* {
    const QLayoutItem* item = grid->itemAtPosition(r, c);
    return item != nullptr ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
  };
  QStringList words;
  if (const QLabel* under = labelAt(row + rowSpan, column)) words << under->text();
  if (const QLabel* before = labelAt(row, column - 1)) words << before->text();
  return words.join(QLatin1Char(' ')).simplified();
}

const char* const kStyleSheet = R"(
#centralwidget, #Panel_Work { background: white; }
#Panel_Left {
  background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #8c8c8c, stop:1 #767676);
  border-right: 1px solid #5a5a5a;
}
#Panel_Top { background: black; border-bottom: 2px solid #ff8000; }
#Panel_Top QToolButton {
  background: #181818; border: 1px solid #3c3c3c; border-radius: 5px;
}
#Panel_Top QToolButton:hover { background: #2c2c2c; border-color: #808080; }
#Panel_Top QToolButton:checked { background: #3a3a3a; border: 2px solid #ff8000; }
#Panel_Top QToolButton:focus { border: 2px dashed white; }
#Image_Logo:focus { border: 2px dashed white; }
#Panel_Status { background: black; }
#Panel_Status QLabel { color: white; }
#CGauge_Process { background: black; border: 1px solid #808080; }
#CGauge_Process::chunk { background: #c0c0c0; }
#Label_Ks {
  background: #404040; color: white; font-weight: bold; padding: 3px 2px;
}
/* The verdict table shows the focus as the buttons and the logo do, with a frame of dark dashes as wide as
   its plain frame and the gap inside it, so that the rows stay where they are. */
#ListView_Ks { border: 1px solid #b8b8b8; padding: 1px; background: white; }
#ListView_Ks:focus { border: 2px dashed #101010; padding: 0px; }
#Panel_Info QGroupBox { font-weight: bold; }
#Panel_Info QLineEdit { font-weight: normal; }
)";

}  // namespace

void TForm_LMX_Main::applyLook() {
  setStyleSheet(QString::fromLatin1(kStyleSheet));

  QFont maker = Label2->font();
  maker.setPointSize(24);
  maker.setItalic(true);
  maker.setBold(true);
  Label2->setFont(maker);
  QPalette silver = Label2->palette();
  silver.setColor(QPalette::WindowText, QColor(zel::app::rgbFromBgr(0xC0C0C0)));
  Label2->setPalette(silver);

  for (QLabel* label : {Label_140K, Label_140M, Label_160B, Label_160M, Label_160C}) {
    zel::app::setArialBlackFont(*label, 13);
  }

  // Captions under the edits: small and quiet.
  for (QLabel* caption : Panel_Info->findChildren<QLabel*>()) {
    if (!caption->property("editCaption").toBool()) continue;
    QFont small = caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    small.setBold(false);
    caption->setFont(small);
    QPalette grey = caption->palette();
    grey.setColor(QPalette::WindowText, QColor(0x55, 0x55, 0x55));
    caption->setPalette(grey);
  }

  // A disabled panel takes no input and no focus, yet its texts read as text: the disabled colours of the
  // texts are the normal ones (the captions keep their own quiet colour in both states).
  QList<QWidget*> panel = Panel_Info->findChildren<QWidget*>();
  panel.append(Panel_Info);
  for (QWidget* widget : panel) {
    QPalette readable = widget->palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText}) {
      readable.setColor(QPalette::Disabled, role, readable.color(QPalette::Active, role));
    }
    widget->setPalette(readable);
  }

  nameForAssistiveTools();
  fitEditsToTheirTexts();
  // A text wider than its edit can still be read whole, in the tooltip.
  for (const auto& [line, edit] : IdentificationEdits()) zel::app::WholeTextTip::attach(*edit);

  // The form names the most characters the user may type into each edit.
  for (QLineEdit* edit : Panel_Info->findChildren<QLineEdit*>()) {
    const QVariant maximum = edit->property("typedMaxLength");
    if (maximum.isValid()) new zel::app::TypedLengthValidator(maximum.toInt(), edit);
  }

  applyPictures();
  arrangeWork();
}

void TForm_LMX_Main::arrangeWork() {
  // The browser keeps its width as the window grows; the user may widen it.
  Splitter_Work->setStretchFactor(0, 0);
  Splitter_Work->setStretchFactor(1, 1);
  Splitter_Work->setSizes({Panel_Browser->minimumWidth(), 1});
  // Stacked where the height allows, else the load chart above the other two.
  auto* charts = new zel::app::ChartsLayout(Panel_Charts);
  charts->setContentsMargins(0, 0, 0, 0);
  charts->setSpacing(4);
  for (zel::app::ChartWidget* chart : Charts()) charts->addWidget(chart);
  // The verdict table as wide as its names and counts need (its least width); the charts take the rest.
  Panel_Results->setStretchFactor(0, 1);
  Panel_Results->setStretchFactor(1, 0);
  Panel_Results->setSizes({1, 0});
}

void TForm_LMX_Main::fitEditsToTheirTexts() {
  // The longest texts that loading puts into the narrow edits: a nine-digit ONK-160Б serial number, the
  // dates, and a service organisation's usual name.
  const std::pair<QLineEdit*, QString> longest[] = {
      {Edit_O_ZN, QStringLiteral("000000000")},
      {Edit_O_KN, QStringLiteral("000000000")},
      {Edit_K_God, QStringLiteral("0000")},
      {Edit_K_A, QStringLiteral("A0")},
      {Edit_CO_NUd, QStringLiteral("000000/00")},
      {Edit_CO_DateUd, QStringLiteral("00.00.0000")},
      {Edit_CO_DataSchit, QStringLiteral("00.00.0000 00:00")},
      {Edit_CO_Org, QStringLiteral("ООО \"Сервисная организация\"")},
  };
  for (const auto& [edit, text] : longest) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    // Qt keeps two pixels on either side of the text, and one for the cursor.
    const QSize contents(edit->fontMetrics().horizontalAdvance(text) + 2 * 2 + 1, edit->fontMetrics().height());
    edit->setMinimumWidth(edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, edit).width());
  }
}

void TForm_LMX_Main::nameForAssistiveTools() {
  // The picture buttons by their tooltips.
  for (QWidget* command : std::initializer_list<QWidget*>{SpeedButton_Save, SpeedButton_Open, SpeedButton_Excel,
                                                          BitBtn_vsIcon, BitBtn_vsList, BitBtn_vsReport, Image_Logo}) {
    command->setAccessibleName(command->toolTip());
  }
  // The identification edits by their captions; the group they belong to describes them.
  for (const auto& [line, edit] : IdentificationEdits()) {
    edit->setAccessibleName(captionOf(*edit));
    if (const auto* group = qobject_cast<const QGroupBox*>(edit->parentWidget()))
      edit->setAccessibleDescription(group->title());
  }
  // The logo opens the About window from the keyboard too; at the top left, it is the first stop of Tab.
  Image_Logo->setFocusPolicy(Qt::StrongFocus);
  // The lists by what they show; the charts name themselves by their titles.
  const QString files = QStringLiteral("Список файлов");
  ListView_FileList->setAccessibleName(files);
  for (QAbstractItemView* view : ListView_FileList->findChildren<QAbstractItemView*>()) view->setAccessibleName(files);
  ListView_Ks->setAccessibleName(Label_Ks->text().trimmed());
}

void TForm_LMX_Main::applyPictures() {
  using zel::app::picture;
  using zel::app::pictureIcon;
  const QString statusIcons[] = {QStringLiteral("status_ready.svg"), QStringLiteral("status_working.svg"),
                                 QStringLiteral("status_error.svg")};
  static_assert(std::size(statusIcons) == std::tuple_size_v<decltype(ImageList_Status16)>);
  for (std::size_t i = 0; i < ImageList_Status16.size(); ++i) ImageList_Status16[i] = picture(statusIcons[i], {16, 16});

  Image_Logo->setPixmap(picture(QStringLiteral("logo.svg"), Image_Logo->size() * 2));
  QApplication::setWindowIcon(pictureIcon(QStringLiteral("logo.svg"), {32, 32}));

  SpeedButton_Save->setIcon(pictureIcon(QStringLiteral("button_save.svg"), {40, 40}));
  SpeedButton_Open->setIcon(pictureIcon(QStringLiteral("button_open.svg"), {40, 40}));
  SpeedButton_Excel->setIcon(pictureIcon(QStringLiteral("button_excel.svg"), {40, 40}));
  BitBtn_vsIcon->setIcon(pictureIcon(QStringLiteral("view_icons.svg"), {18, 18}));
  BitBtn_vsList->setIcon(pictureIcon(QStringLiteral("view_list.svg"), {18, 18}));
  BitBtn_vsReport->setIcon(pictureIcon(QStringLiteral("view_details.svg"), {18, 18}));

  // What each chart shows: crane load, error code, mode (setting or working).
  const QString chartTitles[] = {QStringLiteral("Загрузка крана, %"), QStringLiteral("Ошибки, код"),
                                 QStringLiteral("Режим, настр./раб.")};
  const auto charts = Charts();
  static_assert(std::size(chartTitles) == std::tuple_size_v<decltype(charts)>);
  for (std::size_t i = 0; i < charts.size(); ++i) {
    charts[i]->setTitle(chartTitles[i]);
    charts[i]->setBackground(zel::app::ChartWidget::standardBackground(static_cast<zel::formats::ChartId>(i)));
  }
}
