/*
 * Implements the dialog interface with Qt widgets and routes the free functions through whichever
 * provider is installed, falling back to one static Qt instance. Open and save requests both pass
 * through run, which turns the Windows-form filter into Qt name filters, preselects the stored
 * entry and maps the chosen Qt filter back to a 1-based index. The save path adds the chosen
 * entry's extension in two places: inside SaveFileDialog before Qt's replace question, and again
 * in executeSaveDialog for providers that answer without that dialog. execute copies an accepted
 * answer into the caller's state and leaves the state alone on cancel.
 */
#include "platform/dialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

namespace zel::platform {
namespace {

// Information, and any value outside the three cases, reach the information icon.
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
    // Buttons are added with fixed Russian captions; the OK pointer is kept to tell afterwards
    // which button closed the box.
    QPushButton* ok = box.addButton(QStringLiteral("ОК"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // The escape button also answers the window's close button: Cancel when the box has one,
    // otherwise OK.
    if (request.buttons == MessageButtons::OkCancel) {
      box.setEscapeButton(box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole));
    } else {
      box.setEscapeButton(ok);
    }
    box.exec();
    // A box with OK alone answers OK however it is closed.
    if (request.buttons == MessageButtons::Ok) return DialogButton::Ok;
    // Escape or closing the window counts as Cancel here, so anything but a click on OK is Cancel.
    return box.clickedButton() == ok ? DialogButton::Ok : DialogButton::Cancel;
  }

  FileDialogAnswer openFile(QWidget* parent, const FileDialogState& state) override {
    QFileDialog dialog(parent, state.title, state.initialDir);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog, state);
  }

  FileDialogAnswer saveFile(QWidget* parent, const FileDialogState& state) override {
    SaveFileDialog dialog(parent, state);
    return run(dialog, state);
  }

 private:
  // The save dialog. The name that the user accepts gets the chosen entry's extension before the dialog
  // asks whether to replace a file, so that the question names the file that will be written. Choosing
  // another entry swaps an extension of ours only: Qt would put the new one after the name's last dot and
  // so cut a name such as "ТПБ-40.1 42588 18.10.2026 17-43".
  class SaveFileDialog final : public QFileDialog {
   public:
    // entry_ starts at the stored 1-based index and follows the combo box from then on; filter_
    // keeps the Windows form so each entry's extension can be looked up.
    SaveFileDialog(QWidget* parent, const FileDialogState& state)
        : QFileDialog(parent, state.title, state.initialDir), filter_(state.filter), entry_(state.filterIndex) {
      setAcceptMode(QFileDialog::AcceptSave);
      setFileMode(QFileDialog::AnyFile);
      // The lookups below need Qt's own widgets; without them name_ stays null and the extension
      // handling is off.
      setOption(QFileDialog::DontUseNativeDialog);
      name_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (name_ != nullptr) connect(name_, &QLineEdit::textChanged, this, &SaveFileDialog::nameChanged);
      // Connected after the dialog's own handler, so this runs once Qt has changed the name.
      if (auto* entries = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        connect(entries, &QComboBox::activated, this, &SaveFileDialog::entryChosen);
    }

    // A selected folder is passed over, so accepting then still enters the folder instead of
    // naming a file after it.
    void accept() override {
      const QStringList files = selectedFiles();
      const QString extension = filterExtension(filter_, entry_);
      if (name_ != nullptr && !files.isEmpty() && !QFileInfo(files.front()).isDir()) {
        const QString named = withExtension(name_->text(), extension);
        if (named != name_->text()) name_->setText(named);
      }
      QFileDialog::accept();
    }

   private:
    // Keeps the last two texts of the name field, so entryChosen can recognise a rename that Qt
    // made just before it.
    void nameChanged(const QString& text) {
      before_ = current_;
      current_ = text;
    }

    // What Qt makes of `name` when the entry of `extension` is chosen: the text after the last dot replaced.
    static QString qtRenamed(const QString& name, const QString& extension) {
      // Example: "a.b.dmx" with "txt" gives "a.b.txt"; a name without a dot, or an empty
      // extension, leaves the name as it is.
      const QString suffix = QFileInfo(name).suffix();
      if (suffix.isEmpty() || extension.isEmpty()) return name;
      return name.left(name.size() - suffix.size()) + extension;
    }

    // The combo row is 0-based, hence index + 1. If current_ is exactly Qt's rename of before_,
    // before_ is restored, then only a trailing "." + previous extension is swapped. Example:
    // "report.dmx", choosing the "*.txt" entry: Qt shows "report.txt", which equals
    // qtRenamed("report.dmx", "txt"), so "report.dmx" is restored and becomes "report.txt".
    // "ТПБ-40.1 42588" renamed by Qt to "ТПБ-40.txt" is restored and, lacking ".dmx", kept.
    void entryChosen(int index) {
      const QString previous = filterExtension(filter_, entry_);
      entry_ = index + 1;
      const QString chosen = filterExtension(filter_, entry_);
      if (name_ == nullptr) return;
      QString name = current_;
      // The inequality skips the check when Qt left the name unchanged.
      if (current_ != before_ && current_ == qtRenamed(before_, chosen)) name = before_;
      if (!previous.isEmpty() && !chosen.isEmpty() && name.endsWith(QLatin1Char('.') + previous, Qt::CaseInsensitive))
        name = name.left(name.size() - previous.size()) + chosen;
      // setText fires nameChanged again, so before_ and current_ shift once more.
      if (name != name_->text()) name_->setText(name);
    }

    QString filter_;
    int entry_ = 1;
    QLineEdit* name_ = nullptr;
    // The name field's text before its last change and its text now; both start empty.
    QString before_;
    QString current_;
  };

  // An out-of-range stored index leaves Qt's default filter selected. The answer's index is found
  // by looking the chosen Qt filter up in the same list; if it is not there, the stored index is
  // kept.
  static FileDialogAnswer run(QFileDialog& dialog, const FileDialogState& state) {
    // Qt's own dialog, so that showSizesAndTypes can find its table by name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = qtNameFilters(state.filter);
    dialog.setNameFilters(filters);
    if (state.filterIndex >= 1 && state.filterIndex <= filters.size()) {
      dialog.selectNameFilter(filters[state.filterIndex - 1]);
    }
    if (!state.fileName.isEmpty()) dialog.selectFile(state.fileName);
    dialog.setDefaultSuffix(state.defaultExt);
    showSizesAndTypes(dialog);
    // A rejected dialog, or one accepted with nothing selected, gives the default answer with
    // accepted false.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    return {true, dialog.selectedFiles().front(), chosen < 0 ? state.filterIndex : int(chosen) + 1};
  }

  // The files in a table wide enough for their names, sizes, types and dates.
  static void showSizesAndTypes(QFileDialog& dialog) {
    dialog.setViewMode(QFileDialog::Detail);
    // Only grows the dialog: a size already larger in either direction is kept.
    dialog.resize(dialog.size().expandedTo(QSize(820, 480)));
    auto* table = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (table == nullptr) return;
    QHeaderView* header = table->header();
    header->setStretchLastSection(false);
    // The name column takes the spare width; the other columns fit their contents.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
};

// Created on first use and kept for the life of the program.
QtDialogs& qtDialogs() {
  static QtDialogs instance;
  return instance;
}

DialogProvider* installed = nullptr;

// Writes only fileName and filterIndex; title, folder and the other fields keep their values even
// after acceptance.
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
  FileDialogAnswer answer = dialogs().saveFile(parent, state);
  // Added here as well, so a provider that answers without SaveFileDialog still gives the entry's
  // extension; withExtension leaves a name that already ends with it unchanged.
  if (answer.accepted)
    answer.fileName = withExtension(answer.fileName, filterExtension(state.filter, answer.filterIndex));
  return execute(state, answer);
}

// Entry n's patterns sit at part 2n-1 of the split. For "Dmx|*.dmx;*.txt|All|*.*": entry 1 reads
// part 1, first pattern "*.dmx", giving "dmx"; entry 2 reads "*.*", whose "*" makes it empty;
// entry 3 asks for part 5, past the four parts, so empty.
QString filterExtension(const QString& windowsFilter, int index) {
  const QStringList parts = windowsFilter.split(QLatin1Char('|'));
  const qsizetype patterns = 2 * qsizetype(index) - 1;
  if (index < 1 || patterns >= parts.size()) return {};
  const QString first = parts[patterns].section(QLatin1Char(';'), 0, 0).trimmed();
  if (!first.startsWith(QLatin1String("*."))) return {};
  const QString extension = first.mid(2);
  return extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?')) ? QString() : extension;
}

QString withExtension(const QString& fileName, const QString& extension) {
  // Example: "a.DMX" with "dmx" stays as it is; "a.1" becomes "a.1.dmx".
  if (extension.isEmpty() || fileName.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive)) return fileName;
  return fileName + QLatin1Char('.') + extension;
}

QStringList qtNameFilters(const QString& windowsFilter) {
  const QStringList parts = windowsFilter.split(QLatin1Char('|'));
  QStringList filters;
  // Parts are read two at a time, so an odd last part is dropped; empty patterns from ";;" are
  // skipped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    filters.append(parts[i] + QLatin1String(" (") + patterns + QLatin1Char(')'));
  }
  return filters;
}

}  // namespace zel::platform
