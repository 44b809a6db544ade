#include "app/VKD_Main.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <algorithm>
#include <array>
#include <filesystem>

#include "app/VKD_About.h"
#include "app/logic/zel_settings.h"
#include "app/widgets/file_list_view.h"
#include "formats/recorder_format.h"
#include "platform/drives.h"
#include "platform/file_version.h"
#include "platform/main_thread_call.h"
#include "reports/automation/application.h"
#include "reports/workers/report_worker.h"

TForm_LMX_Main* Form_LMX_Main = nullptr;

// Resources of a static library are registered by hand; the macro works only outside namespaces.
static void initFormsResources() { Q_INIT_RESOURCE(forms); }

namespace {

const QString kOpenDialogFilter = QStringLiteral(
    "Данные РП ОНК-140 (DOS)|*.bin|Данные РП ОНК-140 (WIN)|*.bin|Данные РП ОНК-140М|*.sai|"
    "Данные РП ОНК-160С|*.sai|Данные РП ОНК-160М|*.qir|Данные РП ОНК-160Б|*.qir|"
    "Данные РП (формат DMX)|*.dmx|Данные РП (формат ZEL)|*.zel");

const QString kDropReaderDataText = QStringLiteral(
    "Сохраните данные КИР-3!\nДля записи данных нажмите кнопку \"Ок\".\n\n"
    "Для продолжения нажмите кнопку \"Отмена\". \nДанные будут потеряны.");

}  // namespace

QString MainCaption(std::uint32_t versionWord) {
  return QStringLiteral("ZEL v ") + zel::platform::versionText(versionWord) +
         QStringLiteral(" - Создание отчетов РП ОНК-140, ОНК-160");
}

QString ProgramExecutable(const QString& programDir) {
  return zel::app::programFile(programDir, QStringLiteral("ZEL"));
}

TForm_LMX_Main::TForm_LMX_Main(QWidget* owner)
    : QMainWindow(owner), Image140(zel::formats::kImage140BufferSize, 0), Image(zel::formats::kImageBufferSize, 0) {
  initFormsResources();
  setupUi(this);
  zel::platform::reopenMainThreadCalls();
  OpenDialog_RP = {QStringLiteral("Открыть файл данных РП ОНК-140, ОНК-160"),
                   kOpenDialogFilter,
                   1,
                   QStringLiteral("Файлы"),
                   QString(),
                   QString()};
  SaveDialog_RP = {QStringLiteral("Сохранить файл данных РП ОНК-140, ОНК-160"),
                   QString(),
                   1,
                   QString(),
                   QString(),
                   QStringLiteral("bin")};
  applyLook();
  keepCommandsApart();
  connectHandlers();
  setUpBrowser();

  ProgramDir = QDir::currentPath();
  // Reports are stored under the program folder, whatever folder is current when they are shown.
  zel::automation::Application::instance().setProgramFolder(QFile::encodeName(ProgramDir).toStdString());
  // A report that the desktop turned out to have no application for: say where it is.
  zel::automation::Application::instance().setNotOpenedHandler([this](const std::filesystem::path& file) {
    zel::platform::messageBox(this, QStringLiteral("Внимание!"),
                              zel::reports::reportNotOpenedText(QString::fromStdString(file.string())),
                              zel::platform::MessageIcon::Information);
  });
  readSettings();
  ClearView();
  setWindowTitle(MainCaption(zel::platform::queryFileVersionMS(ProgramExecutable(ProgramDir))));
  PassportLines = QStringList(zel::formats::kDormexHeaderLineCount, QString());
  Panel_Info->setEnabled(false);
  if (!zel::platform::setCurrentFolder(WorkDir)) WorkDir = QStringLiteral("C:");
  FillDriveList(WorkDir);
}

void TForm_LMX_Main::readSettings() {
  // The browsed folder is kept in drive-letter form; the program folder's form is its default.
  const QString programFolder = zel::platform::toDriveLetterPath(ProgramDir).value_or(QStringLiteral("C:"));
  const zel::app::ZelSettings settings = zel::app::readZelSettings(ProgramDir, programFolder);
  WorkDir = settings.workDir;
  // A number that names no style leaves the list as the form has it: details.
  if (const auto style = zel::app::listStyleFromSetting(settings.listStyle)) ListView_FileList->setViewStyle(*style);
}

void TForm_LMX_Main::connectHandlers() {
  connect(Image_Logo, &zel::app::ClickableLabel::clicked, this, &TForm_LMX_Main::Image_LogoClick);
  connect(BitBtn_vsIcon, &QAbstractButton::clicked, this, &TForm_LMX_Main::BitBtn_vsIconClick);
  connect(BitBtn_vsList, &QAbstractButton::clicked, this, &TForm_LMX_Main::BitBtn_vsListClick);
  connect(BitBtn_vsReport, &QAbstractButton::clicked, this, &TForm_LMX_Main::BitBtn_vsReportClick);
  connect(SpeedButton_Save, &QAbstractButton::clicked, this, &TForm_LMX_Main::SpeedButton_SaveClick);
  connect(SpeedButton_Excel, &QAbstractButton::clicked, this, &TForm_LMX_Main::SpeedButton_ExcelClick);
}

namespace {

using EditMember = QLineEdit* Ui::TForm_LMX_Main::*;
using zel::formats::PassportLine;

// The one table of identification lines and their edits, in the order Save takes them.
constexpr std::array<std::pair<PassportLine, EditMember>, zel::formats::kEditableLineCount> kLineEdits{{
    {zel::formats::plLimiterBrand, &Ui::TForm_LMX_Main::Edit_O_Marka},
    {zel::formats::plLimiterSerial, &Ui::TForm_LMX_Main::Edit_O_ZN},
    {zel::formats::plLimiterNo2, &Ui::TForm_LMX_Main::Edit_O_KN},
    {zel::formats::plCraneBrand, &Ui::TForm_LMX_Main::Edit_K_Marka},
    {zel::formats::plCraneSerial, &Ui::TForm_LMX_Main::Edit_K_ZN},
    {zel::formats::plCraneRegNo, &Ui::TForm_LMX_Main::Edit_K_RN},
    {zel::formats::plCraneYear, &Ui::TForm_LMX_Main::Edit_K_God},
    {zel::formats::plCraneGroup, &Ui::TForm_LMX_Main::Edit_K_A},
    {zel::formats::plCraneMaker, &Ui::TForm_LMX_Main::Edit_K_Izg},
    {zel::formats::plCraneOwner, &Ui::TForm_LMX_Main::Edit_K_Vlad},
    {zel::formats::plServiceOrg, &Ui::TForm_LMX_Main::Edit_CO_Org},
    {zel::formats::plOperator, &Ui::TForm_LMX_Main::Edit_CO_FIO},
    {zel::formats::plCertificateNo, &Ui::TForm_LMX_Main::Edit_CO_NUd},
    {zel::formats::plCertificateDate, &Ui::TForm_LMX_Main::Edit_CO_DateUd},
    {zel::formats::plDiagnosticDate, &Ui::TForm_LMX_Main::Edit_CO_DataSchit},
}};

}  // namespace

std::array<TForm_LMX_Main::LineEdit, zel::formats::kEditableLineCount> TForm_LMX_Main::IdentificationEdits() const {
  std::array<LineEdit, zel::formats::kEditableLineCount> edits{};
  for (std::size_t i = 0; i < edits.size(); ++i) edits[i] = {kLineEdits[i].first, this->*kLineEdits[i].second};
  return edits;
}

QLineEdit* TForm_LMX_Main::IdentificationEdit(PassportLine line) const {
  for (const auto& [shown, edit] : kLineEdits) {
    if (shown == line) return this->*edit;
  }
  return nullptr;
}

std::array<zel::app::ChartWidget*, zel::formats::kChartCount> TForm_LMX_Main::Charts() const {
  static_assert(int(zel::formats::ChartId::Load) == 0 && int(zel::formats::ChartId::Error) == 1 &&
                int(zel::formats::ChartId::Mode) == 2);
  return {Chart_M, Chart_ERR, Chart_RN};
}

void TForm_LMX_Main::SetBadgeLook(LimiterBadge badge, bool lit) {
  const std::array<std::pair<zel::app::BadgeShape*, QLabel*>, kLimiterBadgeCount> badges = {{
      {Shape_140K, Label_140K},
      {Shape_140M, Label_140M},
      {Shape_160B, Label_160B},
      {Shape_160M, Label_160M},
      {Shape_160C, Label_160C},
  }};
  const auto& [shape, label] = badges.at(static_cast<std::size_t>(badge));
  zel::app::applyBadgeLook(*shape, *label, lit ? zel::app::kBadgeLit : zel::app::kBadgeGrey);
}

void TForm_LMX_Main::ClearView() {
  for (std::size_t badge = 0; badge < kLimiterBadgeCount; ++badge) SetBadgeLook(LimiterBadge(badge), false);

  SetStatusImage(kStatusReady);
  Label_Status->setText(QStringLiteral("Система готова к работе"));
  Label_FileName->setText(QStringLiteral("Файл не выбран"));

  std::fill(Image140.begin(), Image140.end(), std::uint8_t{0});

  // No rows; empty series on automatic bottom axes.
  Integrity.clear();
  ShowIntegrity();

  for (const auto& [line, edit] : IdentificationEdits()) edit->clear();
  TypeName.clear();
}

void TForm_LMX_Main::SetStatusImage(int index) {
  QPixmap canvas(16, 16);
  canvas.fill(Qt::black);
  if (index >= 0 && index < static_cast<int>(ImageList_Status16.size())) {
    QPainter painter(&canvas);
    painter.drawPixmap(0, 0, ImageList_Status16[static_cast<std::size_t>(index)]);
  }
  Image_Status->setPixmap(canvas);
}

void TForm_LMX_Main::ReleaseSpeedButton(QAbstractButton* button) { button->setChecked(false); }

void TForm_LMX_Main::keepCommandsApart() {
  // One command button is down at a time, and a click leaves its button down until the command releases it.
  // No button group does this: Qt's groups take every button but the checked one out of the Tab order.
  const std::array<QAbstractButton*, 3> commands{SpeedButton_Save, SpeedButton_Open, SpeedButton_Excel};
  for (QAbstractButton* command : commands) {
    connect(command, &QAbstractButton::toggled, this, [command, commands](bool down) {
      if (!down) return;
      for (QAbstractButton* other : commands) {
        if (other != command) other->setChecked(false);
      }
    });
    connect(command, &QAbstractButton::clicked, command, [command] { command->setChecked(true); });
  }
}

bool TForm_LMX_Main::AskDropReaderData() {
  const bool completing = Panel_Info->isEnabledTo(this) && CurrentFile().contains(QStringLiteral("qir3"));
  if (!completing) return true;
  const auto answer =
      zel::platform::messageBox(this, QStringLiteral("Внимание"), kDropReaderDataText,
                                zel::platform::MessageIcon::Warning, zel::platform::MessageButtons::OkCancel);
  // OK: keep the data so that the user can save them first.
  return answer == zel::platform::DialogButton::Cancel;
}

void TForm_LMX_Main::FormClose() {
  // A file that cannot be written changes nothing: the program ends all the same.
  zel::app::writeZelSettings(ProgramDir, {static_cast<int>(ListView_FileList->viewStyle()), WorkDir});
}

void TForm_LMX_Main::FormResize() {
  Label_FileName->setVisible(true);
  Label_FileName->clear();
}

void TForm_LMX_Main::Image_LogoClick() {
  auto* about = new TForm_About(this, ProgramDir);
  about->exec();
}

void TForm_LMX_Main::BitBtn_vsIconClick() { ListView_FileList->setViewStyle(zel::app::ListStyle::LargeIcons); }
void TForm_LMX_Main::BitBtn_vsListClick() { ListView_FileList->setViewStyle(zel::app::ListStyle::List); }
void TForm_LMX_Main::BitBtn_vsReportClick() { ListView_FileList->setViewStyle(zel::app::ListStyle::Details); }

TForm_LMX_Main::~TForm_LMX_Main() {
  // Also when the window goes without being closed: no report may reach it afterwards.
  zel::platform::closeMainThreadCallsAndWait();
  zel::automation::Application::instance().setNotOpenedHandler(nullptr);
}

void TForm_LMX_Main::closeEvent(QCloseEvent* event) {
  // Closing would lose a reader-device identification being completed, as any other way of leaving it does.
  if (!AskDropReaderData()) {
    event->ignore();
    return;
  }
  FormClose();
  // A running report stops at its next call to the window and touches nothing of it.
  zel::platform::closeMainThreadCallsAndWait();
  QMainWindow::closeEvent(event);
}

void TForm_LMX_Main::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}
