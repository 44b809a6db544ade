#pragma once

// The main window: the one window that holds the state of the program (program and browsed folder, the
// loaded image, the identification, the limiter type) and shows it: badges, status line, file browser,
// identification edits, verdict table and charts.

#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/integrity_model.h"
#include "formats/passport.h"
#include "platform/dialogs.h"
#include "reports/core/report_context.h"
#include "reports/workers/report_window.h"
#include "ui_main_window.h"

class QAbstractButton;

// The type badges, top to bottom in the left column.
enum class LimiterBadge : int { K140 = 0, M140 = 1, B160 = 2, M160 = 3, C160 = 4 };
inline constexpr std::size_t kLimiterBadgeCount = 5;

class TForm_LMX_Main : public QMainWindow, public Ui::TForm_LMX_Main, private zel::reports::ReportWindow {
  Q_OBJECT
 public:
  // Status icons of ImageList_Status16.
  static constexpr int kStatusReady = 0;
  static constexpr int kStatusWorking = 1;
  static constexpr int kStatusError = 2;

  explicit TForm_LMX_Main(QWidget* owner = nullptr);
  ~TForm_LMX_Main() override;

  // ---- state
  QString ProgramDir;                          // the current folder at start; never changes
  QString WorkDir;                             // the browsed folder
  QString TypeName;                            // "ОНК-140" ... "ОНК-160Б"; empty while nothing is loaded
  zel::reports::ReportDescription ReportDesc;  // as the Excel command last read it
  QStringList PassportLines;
  bool TypeChosen = false;
  int SortColumn = 0;
  int BytesRead = 0;
  std::vector<std::uint8_t> Image140;         // kImage140BufferSize bytes
  std::vector<std::uint8_t> Image;            // kImageBufferSize bytes
  int BusyFlag = 0;                           // 1 while the Open or Save command runs
  std::chrono::milliseconds SavePause{1000};  // how long Save waits after writing the file
  zel::formats::IntegrityView Integrity;      // what the verdict table and the charts show
  zel::platform::FileDialogState OpenDialog_RP;
  zel::platform::FileDialogState SaveDialog_RP;
  std::array<QPixmap, 3> ImageList_Status16;

  // The current file and the format selector live in the open dialog.
  QString& CurrentFile() { return OpenDialog_RP.fileName; }
  int& RecorderFormat() { return OpenDialog_RP.filterIndex; }

  // ---- view
  void ClearView();
  void SetStatusImage(int index);
  void SetBadgeLook(LimiterBadge badge, bool lit);
  // An identification line and the edit that shows it, fills it on Save and, for the operator's identity,
  // keeps it in "user.ini".
  struct LineEdit {
    zel::formats::PassportLine line;
    QLineEdit* edit;
  };
  // Every identification edit with its line, in the order Save takes them.
  std::array<LineEdit, zel::formats::kEditableLineCount> IdentificationEdits() const;
  // The edit of `line`; none for the type text, the version byte and the reading date.
  QLineEdit* IdentificationEdit(zel::formats::PassportLine line) const;
  // Chart_M, Chart_ERR, Chart_RN, indexed by zel::formats::ChartId.
  std::array<zel::app::ChartWidget*, zel::formats::kChartCount> Charts() const;
  // Shows `Integrity` in the verdict table and the charts.
  void ShowIntegrity();
  // Shows `button` of the command group released.
  void ReleaseSpeedButton(QAbstractButton* button);

  // The unsaved reader-device data question; true when the action may go on.
  bool AskDropReaderData();

  // ---- handlers
  void FormClose();
  void FormResize();
  void Image_LogoClick();
  void BitBtn_vsIconClick();
  void BitBtn_vsListClick();
  void BitBtn_vsReportClick();
  void SpeedButton_SaveClick();
  void SpeedButton_ExcelClick();

  // ---- loading and the integrity checks
  // Loads the file at `path` (drive-letter or native form) as the format the selector names.
  void LoadRecorderFile(const QString& path);
  // Each checks what lies below `BytesRead` and was not checked yet; with `BytesRead` 0 it builds the rows.
  void CheckIntegrity140();
  void CheckIntegrity140M();
  void CheckIntegrity160C();
  void CheckIntegrity160M();
  void CheckIntegrity160B();

  // ---- browser
  void FillDriveList(const QString& path);
  void FillFileList(const QString& path);
  // The file list's order under SortColumn: negative, 0 or positive as `first` sorts before, with or after.
  int ListView_FileListCompare(const zel::app::FileListEntry& first, const zel::app::FileListEntry& second) const;
  void ComboBoxEx_DriverSelect(int index);
  void ListView_FileListDblClick();
  void ListView_FileListKeyPress(QChar key);
  std::array<QPixmap, 5> ImageList_Drivers;   // fixed, optical, removable, network, folder
  std::array<QPixmap, 3> ImageList_DirSmall;  // parent folder, folder, file
  std::array<QPixmap, 3> ImageList_DirLarge;

  // ---- selection and recognition
  // `item` (a row of the file list) lost (`selected` false) or gained the selection.
  void ListView_FileListSelectItem(int item, bool selected);
  void SpeedButton_OpenClick();
  // True when the block of `length` bytes at `offset` in the file `path` (drive-letter form) fails the
  // block checksum.
  bool IsBlockChecksumBad(const QString& path, int offset, int length) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

  // ---- the window as the report workers see it (VKD_Main_reports.cpp)
  void setStatusText(const QString& text) override;
  void showStatusIcon(int index) override;
  void setGaugeVisible(bool visible) override;
  void setGaugeProgress(int progress) override;
  void releaseExcelButton() override;
  void clearBusyFlag() override;
  void playSound(const QString& path) override;
  void showMessage(const QString& caption, const QString& text, zel::reports::ReportMessageIcon icon) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyLook();
  void applyPictures();
  void nameForAssistiveTools();
  void fitEditsToTheirTexts();
  void arrangeWork();
  void keepCommandsApart();
  void connectHandlers();
  void readSettings();
  void setUpBrowser();
  void recogniseAndLoad(const QString& path);
};

extern TForm_LMX_Main* Form_LMX_Main;

// "ZEL v <major>.<minor> - Создание отчетов РП ОНК-140, ОНК-160".
QString MainCaption(std::uint32_t versionWord);
// The program's executable in the program folder, whose version the captions show.
QString ProgramExecutable(const QString& programDir);
