/*
 * Tests of the main window form, each building a window with the fixture's makeWindow and then
 * checking its fields, widgets and commands. They cover the state of a fresh window, where
 * controls sit, the version in the caption, what ClearView resets and what it keeps, the status
 * icon, the prompt about reader data, how disabled texts are drawn, the names assistive tools
 * read, and the command, style and logo buttons. Dialog answers are queued on a ScriptedDialogs
 * object, which also records every question asked, so a test can check both the answers and the
 * prompts.
 */
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <optional>
#include <set>

#include "app/VKD_About.h"
#include "app/widgets/badge_shape.h"
#include "app/widgets/file_list_view.h"
#include "main_window_fixture.h"

namespace {

using zel::app::BadgeShape;
using zel::app::ChartWidget;
using zel::app::ListStyle;
using zel::app::VerdictTable;
using zel::platform::DialogButton;
using zel::platform::MessageButtons;
using zel::platform::MessageIcon;

// Compared against qRgb values, which carry full alpha just as QColor::rgb does, so only the red,
// green and blue parts can differ.
QRgb labelColor(const QLabel* label) { return label->palette().color(QPalette::WindowText).rgb(); }

// Object names are looked up with findChild, so a renamed widget makes the lookup return null and
// the badge check fail.
struct BadgeWidgets {
  const char* shape;
  const char* label;
  const char* caption;
};
// Top to bottom.
const BadgeWidgets kBadges[] = {{"Shape_140K", "Label_140K", "140К"},
                                {"Shape_140M", "Label_140M", "140М"},
                                {"Shape_160B", "Label_160B", "160Б"},
                                {"Shape_160M", "Label_160M", "160М"},
                                {"Shape_160C", "Label_160C", "160С"}};

// A lit badge has an orange label, a white fill and a black outline; an unlit one has a light grey
// label and outline and a darker grey fill. ASSERT_TRUE returns only from this helper, so the
// calling test goes on to the next badge.
void expectBadge(const TForm_LMX_Main& form, const BadgeWidgets& badge, bool lit) {
  const auto* shape = form.findChild<BadgeShape*>(QLatin1String(badge.shape));
  const auto* label = form.findChild<QLabel*>(QLatin1String(badge.label));
  ASSERT_TRUE(shape && label) << badge.shape;
  EXPECT_EQ(labelColor(label), lit ? qRgb(255, 128, 0) : qRgb(0xC0, 0xC0, 0xC0)) << badge.label;
  EXPECT_EQ(shape->brushColor().rgb(), lit ? qRgb(255, 255, 255) : qRgb(0x80, 0x80, 0x80)) << badge.shape;
  EXPECT_EQ(shape->penColor().rgb(), lit ? qRgb(0, 0, 0) : qRgb(0xC0, 0xC0, 0xC0)) << badge.shape;
}

using MainWindow = ProgramFolder;

// A fresh window holds 17 empty passport lines and zero-filled buffers of 26000 and 300000 bytes,
// shows the ready status, hides the gauge and the file name, and has every badge unlit.
TEST_F(MainWindow, StartsWithNothingLoaded) {
  const TForm_LMX_Main& form = makeWindow();
  EXPECT_EQ(form.ProgramDir, programDir);
  EXPECT_TRUE(form.TypeName.isEmpty());
  EXPECT_EQ(form.ReportDesc.lineCount(), 0);
  EXPECT_EQ(form.PassportLines, QStringList(17, QString()));
  EXPECT_FALSE(form.TypeChosen);
  EXPECT_EQ(form.SortColumn, 2);  // the file list was filled and sorted
  EXPECT_EQ(form.BytesRead, 0);
  EXPECT_EQ(form.BusyFlag, 0);
  EXPECT_EQ(form.Image140, std::vector<std::uint8_t>(26000, 0));
  EXPECT_EQ(form.Image, std::vector<std::uint8_t>(300000, 0));
  // isEnabledTo(nullptr) reads the panel's own flag and its ancestors' flags, so the check does
  // not need the window to be shown.
  EXPECT_FALSE(form.Panel_Info->isEnabledTo(nullptr));
  EXPECT_EQ(form.OpenDialog_RP.title, QStringLiteral("Открыть файл данных РП ОНК-140, ОНК-160"));
  EXPECT_EQ(form.OpenDialog_RP.initialDir, QStringLiteral("Файлы"));
  EXPECT_EQ(form.OpenDialog_RP.filterIndex, 1);
  EXPECT_TRUE(form.OpenDialog_RP.fileName.isEmpty());
  EXPECT_EQ(form.SaveDialog_RP.title, QStringLiteral("Сохранить файл данных РП ОНК-140, ОНК-160"));
  EXPECT_EQ(form.SaveDialog_RP.defaultExt, QStringLiteral("bin"));
  EXPECT_EQ(form.Label_Status->text(), QStringLiteral("Система готова к работе"));
  EXPECT_TRUE(form.CGauge_Process->isHidden());
  EXPECT_TRUE(form.Label_FileName->isHidden());
  for (const BadgeWidgets& badge : kBadges) expectBadge(form, badge, false);
}

// The window is shown so that layouts have given every widget its final geometry before sizes and
// positions are read.
TEST_F(MainWindow, HasTheNamedControlsInTheirPlaces) {
  TForm_LMX_Main& form = makeWindow();
  form.show();
  // Left to right in the top bar.
  const QToolButton* buttons[] = {form.SpeedButton_Save, form.SpeedButton_Open, form.SpeedButton_Excel};
  for (const QToolButton* button : buttons) {
    EXPECT_EQ(button->size(), QSize(54, 54)) << button->objectName().toStdString();
    EXPECT_TRUE(button->isCheckable());
  }
  EXPECT_LT(buttons[0]->x(), buttons[1]->x());
  EXPECT_LT(buttons[1]->x(), buttons[2]->x());
  EXPECT_GT(buttons[0]->x(), form.Label2->x());
  EXPECT_EQ(form.Label2->text(), QStringLiteral("Корвалд"));
  // Badges top to bottom at the foot of the left column, under the logo.
  int previous = form.Image_Logo->mapTo(&form, QPoint()).y();
  for (const BadgeWidgets& badge : kBadges) {
    const auto* shape = form.findChild<BadgeShape*>(QLatin1String(badge.shape));
    const auto* label = form.findChild<QLabel*>(QLatin1String(badge.label));
    ASSERT_TRUE(shape && label);
    EXPECT_EQ(label->text(), QString::fromUtf8(badge.caption));
    EXPECT_TRUE(label->font().bold());
    const int y = shape->mapTo(&form, QPoint()).y();
    EXPECT_GT(y, previous) << badge.shape;
    previous = y;
  }
  EXPECT_EQ(form.Label_Ks->text(), QStringLiteral(" Анализ целостности информации"));
  EXPECT_EQ(form.Panel_Status->height(), 24);
  EXPECT_EQ(form.Image_Status->size(), QSize(16, 15));
  // Only existence is checked here, as any QWidget, whatever its class.
  const char* const named[] = {"ComboBoxEx_Driver", "BitBtn_vsIcon", "BitBtn_vsList",  "BitBtn_vsReport",
                               "ListView_FileList", "ListView_Ks",   "Chart_M",        "Chart_ERR",
                               "Chart_RN",          "Panel_Info",    "Label_FileName", "CGauge_Process"};
  for (const char* name : named) EXPECT_NE(form.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
}

// For each case the executable is removed, written again with the version pair unless the case has
// none, and a new window is built, whose caption is then checked.
TEST_F(MainWindow, CaptionShowsTheProgramVersion) {
  struct Case {
    std::optional<std::pair<std::uint16_t, std::uint16_t>> version;
    const char* shown;
  };
  // Words of 32768 and above appear as negative numbers in the expected captions, and the case
  // with no executable expects "0.-1".
  const Case cases[] = {{std::pair<std::uint16_t, std::uint16_t>{5, 3}, "5.3"},
                        {std::pair<std::uint16_t, std::uint16_t>{32768, 0}, "-32768.0"},
                        {std::pair<std::uint16_t, std::uint16_t>{40000, 7}, "-25535.-65529"},
                        {std::nullopt, "0.-1"}};
  for (const Case& c : cases) {
    // Removing the file first keeps an executable written by an earlier case from being read in
    // the case that writes none.
    QFile::remove(file(QStringLiteral("ZEL")));
    if (c.version) writeExecutable(c.version->first, c.version->second);
    const TForm_LMX_Main& form = makeWindow();
    EXPECT_EQ(form.windowTitle(),
              QStringLiteral("ZEL v %1 - Создание отчетов РП ОНК-140, ОНК-160").arg(QLatin1String(c.shown)));
  }
}

// Fixture for ClearView: load puts the window into a loaded state, and the two tests check which
// parts ClearView resets and which it leaves.
class ClearView : public ProgramFolder {
 protected:
  // Everything a load and a started report change.
  void load(TForm_LMX_Main& form) {
    form.SetBadgeLook(LimiterBadge::M160, true);
    form.SetStatusImage(TForm_LMX_Main::kStatusError);
    form.Label_Status->setText(QStringLiteral("Ошибка открытия файла!"));
    form.Label_FileName->setText(QStringLiteral("a.qir"));
    // Every identification edit gets a text, so the test can see each one emptied.
    for (const auto& [line, edit] : form.IdentificationEdits()) edit->setText(QStringLiteral("text"));
    form.TypeName = QStringLiteral("ОНК-160М");
    std::fill(form.Image140.begin(), form.Image140.end(), 0x5A);
    std::fill(form.Image.begin(), form.Image.end(), 0xA5);
    form.BytesRead = 0x42000;
    form.TypeChosen = true;
    form.PassportLines[3] = QStringLiteral("line");
    form.ReportDesc = zel::reports::ReportDescription::fromWindows1251("desc");
    form.CurrentFile() = QStringLiteral("/data/a.qir");
    form.RecorderFormat() = 5;
    form.BusyFlag = 1;
    form.Panel_Info->setEnabled(true);
    form.CGauge_Process->show();
    form.CGauge_Process->setValue(40);
    form.ListView_FileList->setViewStyle(ListStyle::List);
    form.ListView_FileList->model()->appendRow(new QStandardItem(QStringLiteral("a.qir")));
    // The row count after the append is recorded so that the second test can check the file list
    // is left untouched.
    listedItems = form.ListView_FileList->model()->rowCount();
    // One row in Integrity, shown through setRows, gives the verdict table items for ClearView to
    // remove.
    form.Integrity.rows.push_back({"block", zel::formats::RowGroup::LongTerm, {}});
    form.ListView_Ks->setRows(form.Integrity.rows);
    // Each chart gets one line point, one error point and a fixed axis from 0 to 10, so a cleared
    // chart must have empty data and an axis set back to automatic.
    for (ChartWidget* chart : {form.Chart_M, form.Chart_ERR, form.Chart_RN}) {
      zel::formats::ChartData data;
      data.line.push_back({1, 2, zel::formats::kRed});
      data.errors.push_back({1, 2, zel::formats::kRed});
      data.axis = {false, 0, 10};
      chart->setData(data);
    }
  }

  int listedItems = 0;

  // Walks every item, nested ones included. The const_cast is needed because
  // QTreeWidgetItemIterator takes a non-const tree; the items are only counted.
  static int itemCount(const QTreeWidget& tree) {
    int count = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) ++count;
    return count;
  }
};

TEST_F(ClearView, EmptiesTheView) {
  TForm_LMX_Main& form = makeWindow();
  load(form);
  form.ClearView();
  for (const BadgeWidgets& badge : kBadges) expectBadge(form, badge, false);
  EXPECT_EQ(form.Label_Status->text(), QStringLiteral("Система готова к работе"));
  EXPECT_EQ(form.Label_FileName->text(), QStringLiteral("Файл не выбран"));
  for (const auto& [line, edit] : form.IdentificationEdits())
    EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
  EXPECT_TRUE(form.TypeName.isEmpty());
  EXPECT_EQ(form.Image140, std::vector<std::uint8_t>(26000, 0));
  EXPECT_TRUE(form.Integrity.rows.empty());
  // The table is compared with a fresh table given no rows, so whatever items an empty table holds
  // count as empty.
  VerdictTable empty;
  empty.setRows({});
  EXPECT_EQ(itemCount(*form.ListView_Ks), itemCount(empty));
  for (const ChartWidget* chart : {form.Chart_M, form.Chart_ERR, form.Chart_RN}) {
    EXPECT_TRUE(chart->data().line.empty());
    EXPECT_TRUE(chart->data().errors.empty());
    EXPECT_TRUE(chart->data().axis.automatic);
  }
}

TEST_F(ClearView, LeavesImageFlagsFileAndBrowserAsTheyWere) {
  TForm_LMX_Main& form = makeWindow();
  load(form);
  form.ClearView();
  // The large image keeps its 0xA5 fill, while the other test expects Image140 to be zeroed:
  // ClearView resets only the 140 buffer.
  EXPECT_EQ(form.Image, std::vector<std::uint8_t>(300000, 0xA5));
  EXPECT_EQ(form.BytesRead, 0x42000);
  EXPECT_TRUE(form.TypeChosen);
  EXPECT_EQ(form.PassportLines[3], QStringLiteral("line"));
  EXPECT_EQ(form.PassportLines.size(), 17);
  EXPECT_EQ(form.ReportDesc, zel::reports::ReportDescription::fromWindows1251("desc"));
  EXPECT_EQ(form.CurrentFile(), QStringLiteral("/data/a.qir"));
  EXPECT_EQ(form.RecorderFormat(), 5);
  EXPECT_EQ(form.BusyFlag, 1);
  EXPECT_TRUE(form.Panel_Info->isEnabledTo(nullptr));
  EXPECT_FALSE(form.CGauge_Process->isHidden());
  EXPECT_EQ(form.CGauge_Process->value(), 40);
  EXPECT_EQ(form.ListView_FileList->viewStyle(), ListStyle::List);
  EXPECT_EQ(form.ListView_FileList->model()->rowCount(), listedItems);
}

// For each of the three indices, the expected picture is a black 16×16 image with that index's
// pixmap drawn over it; a black top-left pixel shows that the icon is not drawn on a transparent
// background.
TEST_F(MainWindow, StatusImageDrawsTheIconOnBlack) {
  TForm_LMX_Main& form = makeWindow();
  const auto shown = [&] { return form.Image_Status->pixmap().toImage(); };
  for (int index = 0; index < 3; ++index) {
    form.SetStatusImage(index);
    QImage expected(16, 16, QImage::Format_RGB32);
    expected.fill(Qt::black);
    QPainter(&expected).drawPixmap(0, 0, form.ImageList_Status16[std::size_t(index)]);
    EXPECT_EQ(shown().convertToFormat(QImage::Format_RGB32), expected) << index;
    EXPECT_EQ(shown().pixelColor(0, 0), QColor(Qt::black));
  }
  // The first and third icons differ, so a SetStatusImage that ignored its index would fail the
  // per-index comparison.
  EXPECT_NE(form.ImageList_Status16[0].toImage(), form.ImageList_Status16[2].toImage());
}

// Resizing clears the label's text but not CurrentFile, so the shown name and the file the window
// works on can differ afterwards.
TEST_F(MainWindow, ResizeEmptiesTheShownFileNameButKeepsTheFile) {
  TForm_LMX_Main& form = makeWindow();
  form.show();
  EXPECT_TRUE(form.Label_FileName->isVisible());
  EXPECT_TRUE(form.Label_FileName->text().isEmpty());
  form.Label_FileName->setText(QStringLiteral("a.bin"));
  form.CurrentFile() = QStringLiteral("/data/a.bin");
  form.resize(form.width() + 50, form.height() + 20);
  EXPECT_TRUE(form.Label_FileName->text().isEmpty());
  EXPECT_EQ(form.CurrentFile(), QStringLiteral("/data/a.bin"));
}

// The question is asked only while the panel is enabled and "qir3" appears in the current path,
// matched case sensitively: "QIR3.zel" is not asked about, while a "qir3" folder is. Ok answers
// false (stop), Cancel answers true (go on).
TEST_F(MainWindow, AsksToDropReaderDataOnlyWhileItIsBeingCompleted) {
  struct Case {
    bool panelEnabled;
    const char* file;
    DialogButton answer;
    bool asked;
    bool goOn;
  };
  const Case cases[] = {
      {false, "/data/qir3/a.zel", DialogButton::Ok, false, true},
      {true, "/data/a.zel", DialogButton::Ok, false, true},
      {true, "/data/QIR3.zel", DialogButton::Ok, false, true},
      {true, "/data/qir3_01.zel", DialogButton::Ok, true, false},
      {true, "/qir3/b.zel", DialogButton::Cancel, true, true},
  };
  TForm_LMX_Main& form = makeWindow();
  for (const Case& c : cases) {
    // A fresh script for each case starts with no questions, so the count below belongs to this
    // case alone.
    zel::platform::ScriptedDialogs script;
    script.answerMessage(c.answer);
    form.Panel_Info->setEnabled(c.panelEnabled);
    form.CurrentFile() = QString::fromLatin1(c.file);
    EXPECT_EQ(form.AskDropReaderData(), c.goOn) << c.file;
    // ASSERT rather than EXPECT, so questions()[0] is never read when nothing was asked.
    ASSERT_EQ(script.questions().size(), c.asked ? 1u : 0u) << c.file;
    if (!c.asked) continue;
    const auto& question = script.questions()[0].message;
    EXPECT_EQ(question.caption, QStringLiteral("Внимание"));
    EXPECT_EQ(question.text, QStringLiteral("Сохраните данные КИР-3!\nДля записи данных нажмите кнопку \"Ок\".\n\n"
                                            "Для продолжения нажмите кнопку \"Отмена\". \nДанные будут потеряны."));
    EXPECT_EQ(question.icon, MessageIcon::Warning);
    EXPECT_EQ(question.buttons, MessageButtons::OkCancel);
  }
}

// Ok refuses the close, the window stays and ZEL.ini is not written; Cancel lets the close through
// and ZEL.ini is written, with two questions recorded in all.
TEST_F(MainWindow, ClosingWhileReaderDataIsBeingCompletedAsksFirstAndOkKeepsTheWindow) {
  TForm_LMX_Main& form = makeWindow();
  form.show();
  form.Panel_Info->setEnabled(true);
  form.CurrentFile() = QStringLiteral("C:\\data\\qir3_0160.zel");
  dialogs.answerMessage(DialogButton::Ok);
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(QFile::exists(file(QStringLiteral("ZEL.ini"))));

  dialogs.answerMessage(DialogButton::Cancel);
  EXPECT_TRUE(form.close());
  EXPECT_TRUE(QFile::exists(file(QStringLiteral("ZEL.ini"))));
  ASSERT_EQ(dialogs.questions().size(), 2u);
  EXPECT_EQ(dialogs.questions()[1].message.caption, QStringLiteral("Внимание"));
}

// The darkest grey drawn in `widget`: the colour of its darkest text.
int darkestGrey(QWidget& widget) {
  // Returns 255 for an empty grab, and otherwise the lowest qGray over every pixel.
  const QImage image = widget.grab().toImage();
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  }
  return darkest;
}

// A fixed size keeps the rendering the same between the enabled and disabled passes, so the
// darkest greys of each widget can be compared exactly.
TEST_F(MainWindow, DisabledIdentificationDrawsItsTextsInTheNormalColours) {
  TForm_LMX_Main& form = makeWindow();
  form.resize(1100, 561);
  form.Edit_K_Marka->setText(QStringLiteral("КС-55739-3К"));
  // The darkest texts of the limiter's group are its title and the "/": its edits are empty.
  QWidget* const texts[] = {form.Edit_K_Marka, form.Label_K_Marka, form.GroupBox_O};
  form.Panel_Info->setEnabled(true);
  std::vector<int> enabled;
  for (QWidget* widget : texts) enabled.push_back(darkestGrey(*widget));
  // Below 0x40 shows that the edit's own text is drawn dark while enabled, so the disabled pass is
  // measured against a real text colour.
  EXPECT_LT(enabled[0], 0x40);

  form.Panel_Info->setEnabled(false);
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(darkestGrey(*texts[i]), enabled[i]) << texts[i]->objectName().toStdString();
  }
  EXPECT_FALSE(form.Edit_K_Marka->isEnabled());
}

TEST_F(MainWindow, CommandsAndIdentificationFieldsCarryAccessibleNames) {
  const TForm_LMX_Main& form = makeWindow();
  struct Named {
    const char* object;
    const char* name;
  };
  const Named names[] = {
      {"SpeedButton_Save", "Сохранить"},
      {"SpeedButton_Open", "Открыть"},
      {"SpeedButton_Excel", "Отчет Excel"},
      {"BitBtn_vsIcon", "Крупные значки"},
      {"BitBtn_vsList", "Список"},
      {"BitBtn_vsReport", "Таблица"},
      {"Image_Logo", "О программе"},
      {"Edit_O_Marka", "Марка"},
      {"Edit_O_ZN", "Зав. №"},
      {"Edit_O_KN", "Зав. № /"},
      {"Edit_K_Marka", "Марка крана"},
      {"Edit_K_ZN", "Зав. №"},
      {"Edit_K_RN", "Рег. №"},
      {"Edit_K_God", "Год изготовления крана"},
      {"Edit_K_Izg", "Изготовитель"},
      {"Edit_K_A", "Группа режима нагружения (паспортная)"},
      {"Edit_K_Vlad", "Владелец"},
      {"Edit_CO_Org", "Наименование"},
      {"Edit_CO_FIO", "Ф.И.О. оператора"},
      {"Edit_CO_NUd", "Удост. №"},
      {"Edit_CO_DateUd", "действ. до"},
      {"Edit_CO_DataSchit", "Дата диагностики"},
  };
  for (const Named& n : names) {
    auto* widget = form.findChild<QWidget*>(QLatin1String(n.object));
    ASSERT_NE(widget, nullptr) << n.object;
    // As a screen reader asks for it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr) << n.object;
    EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(n.name)) << n.object;
  }
  // The description is a separate accessible property from the name checked above.
  EXPECT_EQ(form.Edit_CO_Org->accessibleDescription(), QStringLiteral("Сервисная организация"));
}

TEST_F(MainWindow, AssistiveToolsReadCommandButtonsAsButtonsWithTheirPressedState) {
  TForm_LMX_Main& form = makeWindow();
  const auto access = [](QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); };
  // Which command buttons a tool reads as pressed (and checked).
  const auto pressed = [&] {
    QStringList down;
    for (QToolButton* button : {form.SpeedButton_Save, form.SpeedButton_Open, form.SpeedButton_Excel}) {
      // For each button, checked and pressed must agree, so a tool reads a down button the same
      // way through either flag.
      const QAccessible::State state = access(button)->state();
      EXPECT_TRUE(state.checkable);
      EXPECT_EQ(state.checked, state.pressed);
      if (state.pressed) down << button->objectName();
    }
    return down;
  };
  for (QToolButton* button : {form.SpeedButton_Save, form.SpeedButton_Open, form.SpeedButton_Excel}) {
    ASSERT_NE(access(button), nullptr);
    EXPECT_EQ(access(button)->role(), QAccessible::Button) << button->objectName().toStdString();
  }
  EXPECT_EQ(pressed(), QStringList());
  // The logo opens the About window: a button too.
  EXPECT_EQ(access(form.Image_Logo)->role(), QAccessible::Button);

  // The tool's press action is a click: the Excel command runs (here it asks for a file) and its button
  // stays down until it is released.
  QAccessibleActionInterface* actions = access(form.SpeedButton_Excel)->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  actions->doAction(QAccessibleActionInterface::pressAction());
  // Exactly one question, its caption showing that the Excel command ran.
  ASSERT_EQ(dialogs.questions().size(), 1u);
  EXPECT_EQ(dialogs.questions()[0].message.caption, QStringLiteral("Внимание!"));
  EXPECT_EQ(pressed(), QStringList{QStringLiteral("SpeedButton_Excel")});
  // Only ReleaseSpeedButton lifts the button: the tool's press left it checked.
  form.ReleaseSpeedButton(form.SpeedButton_Excel);
  EXPECT_EQ(pressed(), QStringList());
}

// Clicking Excel after Open leaves only Excel checked, so at most one command button is down at a
// time; Save is then clicked with nothing down and ends unchecked.
TEST_F(MainWindow, CommandButtonsStayDownUntilReleased) {
  TForm_LMX_Main& form = makeWindow();
  form.SpeedButton_Open->click();
  form.SpeedButton_Excel->click();
  EXPECT_FALSE(form.SpeedButton_Open->isChecked());
  EXPECT_TRUE(form.SpeedButton_Excel->isChecked());
  form.ReleaseSpeedButton(form.SpeedButton_Excel);
  for (const QToolButton* button : {form.SpeedButton_Save, form.SpeedButton_Open, form.SpeedButton_Excel}) {
    EXPECT_FALSE(button->isChecked());
  }
  // The Save command releases its own button.
  form.SpeedButton_Save->click();
  EXPECT_FALSE(form.SpeedButton_Save->isChecked());
}

// A second click on a down button does not toggle it off as a plain checkable button would.
TEST_F(MainWindow, ADownCommandButtonStaysDownWhenClickedAgain) {
  TForm_LMX_Main& form = makeWindow();
  form.SpeedButton_Excel->click();
  form.SpeedButton_Excel->click();
  EXPECT_TRUE(form.SpeedButton_Excel->isChecked());
}

// Excel then Open are clicked, so one button is down and the others are up. A hundred Tab presses
// from the logo are taken as enough to go round the whole focus chain.
TEST_F(MainWindow, TabReachesEveryCommandButtonWhateverIsDown) {
  TForm_LMX_Main& form = makeWindow();
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.SpeedButton_Excel->click();
  form.SpeedButton_Open->click();
  form.Image_Logo->setFocus(Qt::OtherFocusReason);
  std::set<QWidget*> reached;
  for (int step = 0; step < 100; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached.insert(QApplication::focusWidget());
  }
  for (QWidget* command : {static_cast<QWidget*>(form.SpeedButton_Save), static_cast<QWidget*>(form.SpeedButton_Open),
                           static_cast<QWidget*>(form.SpeedButton_Excel)}) {
    EXPECT_TRUE(reached.contains(command)) << command->objectName().toStdString();
  }
}

// The style written on close records the last button used, the details view.
TEST_F(MainWindow, StyleButtonsSetTheFileListStyle) {
  TForm_LMX_Main& form = makeWindow();
  form.BitBtn_vsIcon->click();
  EXPECT_EQ(form.ListView_FileList->viewStyle(), ListStyle::LargeIcons);
  form.BitBtn_vsList->click();
  EXPECT_EQ(form.ListView_FileList->viewStyle(), ListStyle::List);
  form.BitBtn_vsReport->click();
  EXPECT_EQ(form.ListView_FileList->viewStyle(), ListStyle::Details);
  form.close();
  EXPECT_TRUE(readFile(QStringLiteral("ZEL.ini")).contains(zel::platform::toAnsi(QStringLiteral("файлов=3\r\n"))));
}

// The click opens the About window modally, so the check has to run inside its event loop.
TEST_F(MainWindow, LogoOpensTheAboutWindowModally) {
  writeExecutable(5, 3);
  TForm_LMX_Main& form = makeWindow();
  form.show();
  QString title;
  QString version;
  bool modal = false;
  // The zero timer fires inside the modal loop; it records what the window shows and closes it.
  // With no modal widget it does nothing, leaving modal false so the test fails.
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<TForm_About*>(QApplication::activeModalWidget());
    if (about == nullptr) return;
    modal = about == Form_About && about->isModal();
    title = about->windowTitle();
    version = about->Label_Version->text();
    about->close();
  });
  QTest::mouseClick(form.Image_Logo, Qt::LeftButton);
  // Runs pending deferred deletes, so a window deleted later is gone before Form_About is checked
  // to be null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(modal);
  EXPECT_EQ(title, QStringLiteral("О программе"));
  EXPECT_EQ(version, QStringLiteral("Версия программы: 5.3"));
  EXPECT_EQ(Form_About, nullptr);

  // From the keyboard: Tab reaches the logo, and Enter opens the window.
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.ListView_Ks->setFocus(Qt::TabFocusReason);
  // At most 40 Tab presses from the verdict table, stopping as soon as the logo has focus.
  for (int tab = 0; tab < 40 && QApplication::focusWidget() != form.Image_Logo; ++tab)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), form.Image_Logo);
  modal = false;
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<TForm_About*>(QApplication::activeModalWidget());
    if (about == nullptr) return;
    modal = true;
    about->close();
  });
  // Return on the focused logo has to open the same modal window as the mouse click.
  QTest::keyClick(form.Image_Logo, Qt::Key_Return);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(modal);
}

}  // namespace
