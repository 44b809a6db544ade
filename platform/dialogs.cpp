#include "platform/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace zel::platform {
namespace {

QMessageBox::Icon qtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Information: break;
  }
  return QMessageBox::Information;
}

class QtDialogs final : public DialogProvider {
 public:
  DialogButton message(QWidget* parent, const MessageRequest& request) override {
    QMessageBox box(qtIcon(request.icon), request.caption, request.text, QMessageBox::NoButton, parent);
    QPushButton* ok = box.addButton(QStringLiteral("ОК"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    if (request.buttons == MessageButtons::OkCancel) {
      box.setEscapeButton(box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole));
    } else {
      box.setEscapeButton(ok);
    }
    box.exec();
    // A box with OK alone answers OK however it is closed.
    if (request.buttons == MessageButtons::Ok) return DialogButton::Ok;
    return box.clickedButton() == ok ? DialogButton::Ok : DialogButton::Cancel;
  }

  FileDialogAnswer openFile(QWidget* parent, const FileDialogState& state) override {
    return run(parent, state, QFileDialog::AcceptOpen);
  }

  FileDialogAnswer saveFile(QWidget* parent, const FileDialogState& state) override {
    return run(parent, state, QFileDialog::AcceptSave);
  }

 private:
  static FileDialogAnswer run(QWidget* parent, const FileDialogState& state, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, state.title, state.initialDir);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = qtNameFilters(state.filter);
    dialog.setNameFilters(filters);
    if (state.filterIndex >= 1 && state.filterIndex <= filters.size()) {
      dialog.selectNameFilter(filters[state.filterIndex - 1]);
    }
    if (!state.fileName.isEmpty()) dialog.selectFile(state.fileName);
    dialog.setDefaultSuffix(state.defaultExt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    return {true, dialog.selectedFiles().front(), chosen < 0 ? state.filterIndex : int(chosen) + 1};
  }
};

QtDialogs& qtDialogs() {
  static QtDialogs instance;
  return instance;
}

DialogProvider* installed = nullptr;

bool execute(FileDialogState& state, const FileDialogAnswer& answer) {
  if (!answer.accepted) return false;
  state.fileName = answer.fileName;
  state.filterIndex = answer.filterIndex;
  return true;
}

}  // namespace

DialogProvider& dialogs() { return installed != nullptr ? *installed : qtDialogs(); }

DialogProvider* installDialogProvider(DialogProvider* provider) {
  DialogProvider* previous = installed;
  installed = provider;
  return previous;
}

DialogButton messageBox(QWidget* parent, const QString& caption, const QString& text, MessageIcon icon,
                        MessageButtons buttons) {
  return dialogs().message(parent, {caption, text, icon, buttons});
}

bool executeOpenDialog(QWidget* parent, FileDialogState& state) {
  return execute(state, dialogs().openFile(parent, state));
}

bool executeSaveDialog(QWidget* parent, FileDialogState& state) {
  return execute(state, dialogs().saveFile(parent, state));
}

QStringList qtNameFilters(const QString& windowsFilter) {
  const QStringList parts = windowsFilter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    filters.append(parts[i] + QLatin1String(" (") + patterns + QLatin1Char(')'));
  }
  return filters;
}

}  // namespace zel::platform
