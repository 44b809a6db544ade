// The Save command: the loaded image and the identification written in a format of the loaded type.

#include <QCoreApplication>
#include <QFileInfo>
#include <span>
#include <thread>

#include "app/VKD_Main.h"
#include "app/logic/operator_identity.h"
#include "app/logic/recorder_saver.h"
#include "platform/drives.h"

namespace {

using zel::formats::LimiterType;

const QString kWriteFailedStatus = QStringLiteral("Ошибка записи файла!");
const QString kIdentityNotKeptStatus = QStringLiteral("Файл сохранен, но не удалось записать user.ini!");

std::array<zel::app::LineText, zel::formats::kEditableLineCount> savedEditTexts(const TForm_LMX_Main& form) {
  std::array<zel::app::LineText, zel::formats::kEditableLineCount> texts{};
  const auto edits = form.IdentificationEdits();
  for (std::size_t i = 0; i < edits.size(); ++i) texts[i] = {edits[i].line, edits[i].edit->text()};
  return texts;
}

// The operator's identity as the edits show it.
zel::app::OperatorIdentity editedIdentity(const TForm_LMX_Main& form) {
  zel::app::OperatorIdentity identity;
  for (const zel::app::IdentityKey& key : zel::app::kIdentityKeys) {
    identity.*key.member = form.IdentificationEdit(key.line)->text();
  }
  return identity;
}

std::span<const std::uint8_t> loadedImage(const TForm_LMX_Main& form, LimiterType type) {
  return type == LimiterType::Onk140 ? std::span<const std::uint8_t>(form.Image140)
                                     : std::span<const std::uint8_t>(form.Image);
}

// Every way out of the command leaves it idle and the identification no longer editable.
void endSave(TForm_LMX_Main& form) {
  form.BusyFlag = 0;
  form.Panel_Info->setEnabled(false);
}

// The file named `path` was not written (for the reason `error`); a file of that name is as it was.
void reportWriteFailure(TForm_LMX_Main& form, const QString& path, const QString& error) {
  form.SetStatusImage(TForm_LMX_Main::kStatusError);
  form.Label_Status->setText(kWriteFailedStatus);
  zel::platform::messageBox(&form, QStringLiteral("Ошибка"),
                            QStringLiteral("Не удалось записать файл\n") + path + QLatin1Char('\n') + error,
                            zel::platform::MessageIcon::Error);
}

}  // namespace

void TForm_LMX_Main::SpeedButton_SaveClick() {
  ReleaseSpeedButton(SpeedButton_Save);
  if (BusyFlag != 0) return;
  BusyFlag = 1;

  zel::app::putEditTexts(PassportLines, savedEditTexts(*this));
  const auto type = zel::formats::limiterTypeFromText(TypeName.toStdString());
  if (!type) return endSave(*this);

  const zel::app::SaveEntries entries = zel::app::saveEntries(*type);
  SaveDialog_RP.filter = zel::app::saveFilter(entries);
  SaveDialog_RP.filterIndex = 1;
  // The dialog opens where the browser looks, so that the saved file shows in its list.
  SaveDialog_RP.initialDir = zel::platform::nativeFilePath(WorkDir);
  SaveDialog_RP.fileName =
      zel::app::proposedFileName(Edit_K_Marka->text(), Edit_K_ZN->text(), Edit_CO_DataSchit->text());
  if (!zel::platform::executeSaveDialog(this, SaveDialog_RP)) return endSave(*this);

  const zel::app::SaveEntry& entry = zel::app::chosenEntry(entries, SaveDialog_RP.filterIndex);
  SaveDialog_RP.defaultExt = entry.extension;
  const std::span<const std::uint8_t> image = loadedImage(*this, *type);
  if (entry.format == zel::formats::RecorderFormat::DmxFile) zel::app::putDormexLines(PassportLines, *type, image);

  // The dialog gives a native path; the program keeps the current file in its drive-letter form.
  const QString path = SaveDialog_RP.fileName;
  const auto error =
      zel::app::writeFileAtomically(path, zel::app::recorderFileBytes(entry.format, image, PassportLines));
  if (error) {
    reportWriteFailure(*this, path, *error);
    return endSave(*this);
  }
  CurrentFile() = zel::platform::driveLetterFilePath(path);
  Label_FileName->setText(QFileInfo(path).fileName());

  // The dialog leaves the screen before the pause: the window repaints where it stood.
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  std::this_thread::sleep_for(SavePause);
  endSave(*this);
  const bool identityKept = zel::app::writeOperatorIdentity(ProgramDir, editedIdentity(*this));
  Panel_Info->setEnabled(false);
  FillDriveList(WorkDir);
  if (!identityKept) {
    // The file is saved; without a word the identity would be missing at the next reader-device file.
    SetStatusImage(kStatusError);
    Label_Status->setText(kIdentityNotKeptStatus);
  }
}
