// Selecting a file in the file list, and the Open command: the format a file is read as, the limiter type
// recognised by probing checksummed blocks, the type-choice dialog when no type fits, and the operator's
// identity from "user.ini" for a reader-device file.

#include <QDateTime>
#include <QFileInfo>

#include "app/VKD_Main.h"
#include "app/VKD_SelOHK.h"
#include "app/logic/operator_identity.h"
#include "app/logic/recognition.h"
#include "app/widgets/file_list_view.h"
#include "formats/probe_tables.h"
#include "platform/dialogs.h"
#include "platform/drives.h"

namespace {

using zel::app::SelectionAction;

// The verdict table is not repainted while a file goes in; afterwards it is laid out anew with its rows.
class VerdictTableBatch {
 public:
  explicit VerdictTableBatch(zel::app::VerdictTable& table) : table_(table) { table_.setUpdatesEnabled(false); }
  ~VerdictTableBatch() {
    table_.setUpdatesEnabled(true);
    table_.doItemsLayout();
  }
  VerdictTableBatch(const VerdictTableBatch&) = delete;
  VerdictTableBatch& operator=(const VerdictTableBatch&) = delete;

 private:
  zel::app::VerdictTable& table_;
};

// An edit shows a text that is longer than its width from the first character, as a fresh edit does.
void showFromStart(QLineEdit& edit, const QString& text) {
  edit.setText(text);
  edit.setCursorPosition(0);
}

// The operator's identity from "user.ini" in the program folder, each value with its default.
void showOperatorIdentity(TForm_LMX_Main& form) {
  const zel::app::OperatorIdentity identity = zel::app::readOperatorIdentity(form.ProgramDir);
  for (const zel::app::IdentityKey& key : zel::app::kIdentityKeys) {
    showFromStart(*form.IdentificationEdit(key.line), identity.*key.member);
  }
}

}  // namespace

void TForm_LMX_Main::ListView_FileListSelectItem(int item, bool selected) {
  // Asked for the item that loses the selection as well as for the one that gains it.
  if (!AskDropReaderData()) return;
  if (!selected) return;

  ClearView();
  Label_FileName->setVisible(true);
  const zel::app::FileListEntry entry = ListView_FileList->entry(item);
  if (entry.image != zel::app::kFileImage) return;

  Panel_Info->setEnabled(false);
  const VerdictTableBatch batch(*ListView_Ks);
  Label_FileName->setText(entry.caption);
  const QString path = WorkDir + u'\\' + entry.caption;
  CurrentFile() = path;

  const zel::app::SelectionRoute route = zel::app::routeSelection(path, entry.subItems[0]);
  if (route.action == SelectionAction::Load) {
    RecorderFormat() = zel::formats::selectorOf(*route.format);
    LoadRecorderFile(path);
  } else if (route.action == SelectionAction::Recognise) {
    recogniseAndLoad(path);
  }

  if (zel::app::isReaderDeviceFile(path)) {
    // The identification of a reader-device file is completed by the operator before it is saved.
    showOperatorIdentity(*this);
    showFromStart(*Edit_CO_DataSchit, zel::app::diagnosisDateText(QDateTime::currentDateTime()));
    Panel_Info->setEnabled(true);
  }
}

void TForm_LMX_Main::recogniseAndLoad(const QString& path) {
  TypeChosen = false;
  PassportLines[0].clear();
  const auto format = zel::formats::firstPassingStage(
      [&](std::int32_t offset, std::int32_t length) { return IsBlockChecksumBad(path, offset, length); });
  if (format) {
    RecorderFormat() = zel::formats::selectorOf(*format);
    LoadRecorderFile(path);
    TypeChosen = true;
    return;
  }
  // The dialog sets the selector and TypeChosen on OK, and frees itself when it closes.
  auto* dialog = new TForm_SelOHK(this);
  dialog->exec();
  if (TypeChosen) LoadRecorderFile(path);
}

bool TForm_LMX_Main::IsBlockChecksumBad(const QString& path, int offset, int length) const {
  return zel::app::IsBlockChecksumBad(zel::platform::nativeFilePath(path), offset, length);
}

void TForm_LMX_Main::SpeedButton_OpenClick() {
  ReleaseSpeedButton(SpeedButton_Open);
  Panel_Info->setEnabled(false);
  if (BusyFlag == 1) return;

  RecorderFormat() = zel::formats::selectorOf(zel::formats::RecorderFormat::DmxFile);
  // The dialog works with native paths; the program keeps the current file in drive-letter form.
  zel::platform::FileDialogState dialog = OpenDialog_RP;
  dialog.fileName = zel::platform::nativeFilePath(CurrentFile());
  if (!zel::platform::executeOpenDialog(this, dialog)) return;
  RecorderFormat() = dialog.filterIndex;
  CurrentFile() = zel::platform::driveLetterFilePath(dialog.fileName);

  ClearView();
  BusyFlag = 1;
  Label_FileName->setText(QFileInfo(dialog.fileName).fileName());
  // Read as the format of the filter entry the user left chosen, whatever the file's extension.
  LoadRecorderFile(CurrentFile());
  BusyFlag = 0;
}
