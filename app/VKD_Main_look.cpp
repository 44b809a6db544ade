// The look of the main window: colours, fonts, pictures and the typing limits of the identification edits.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "app/VKD_Main.h"
#include "app/widgets/bgr_color.h"
#include "app/widgets/pictures.h"
#include "app/widgets/typed_length_validator.h"

namespace {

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
#Panel_Status { background: black; }
#Panel_Status QLabel { color: white; }
#CGauge_Process { background: black; border: 1px solid #808080; }
#CGauge_Process::chunk { background: #c0c0c0; }
#Label_Ks {
  background: #404040; color: white; font-weight: bold; padding: 3px 2px;
}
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

  // The form names the most characters the user may type into each edit.
  for (QLineEdit* edit : Panel_Info->findChildren<QLineEdit*>()) {
    const QVariant maximum = edit->property("typedMaxLength");
    if (maximum.isValid()) new zel::app::TypedLengthValidator(maximum.toInt(), edit);
  }

  applyPictures();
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
