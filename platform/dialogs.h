#pragma once

// Message boxes and the open and save dialogs behind one small interface. The program asks through the
// free functions below; tests install a ScriptedDialogs (scripted_dialogs.h) that answers without a screen.

#include <QString>
#include <QStringList>

class QWidget;

namespace zel::platform {

enum class MessageIcon { Information, Warning, Error };
enum class MessageButtons { Ok, OkCancel };
enum class DialogButton { Ok, Cancel };

struct MessageRequest {
  QString caption;
  QString text;
  MessageIcon icon = MessageIcon::Information;
  MessageButtons buttons = MessageButtons::Ok;
};

// What an open or save dialog keeps between uses.
struct FileDialogState {
  QString title;
  QString filter;       // Windows form: "description|*.ext|description|*.ext"
  int filterIndex = 1;  // the chosen filter entry, counted from 1
  QString initialDir;
  QString fileName;
  QString defaultExt;  // without the dot; added to a typed name that has no extension (save dialog)
};

struct FileDialogAnswer {
  bool accepted = false;
  QString fileName;
  int filterIndex = 1;
};

class DialogProvider {
 public:
  virtual ~DialogProvider() = default;
  virtual DialogButton message(QWidget* parent, const MessageRequest& request) = 0;
  virtual FileDialogAnswer openFile(QWidget* parent, const FileDialogState& state) = 0;
  virtual FileDialogAnswer saveFile(QWidget* parent, const FileDialogState& state) = 0;
};

// The provider in use; the Qt dialogs unless another one is installed.
DialogProvider& dialogs();
// Installs `provider` (nullptr: the Qt dialogs again) and returns the one it replaces.
DialogProvider* installDialogProvider(DialogProvider* provider);

DialogButton messageBox(QWidget* parent, const QString& caption, const QString& text, MessageIcon icon,
                        MessageButtons buttons = MessageButtons::Ok);

// Shows the dialog of `state`; when the user accepts, the chosen file name and filter entry are stored in
// `state` and the result is true. A cancelled dialog leaves `state` as it was. The save dialog's name ends
// with the extension of the chosen filter entry (see withFilterExtension).
bool executeOpenDialog(QWidget* parent, FileDialogState& state);
bool executeSaveDialog(QWidget* parent, FileDialogState& state);

// The extension (without the dot) of the first pattern of filter entry `index` (counted from 1): "dmx" for
// "*.dmx"; empty for an entry that names none ("*.*", "*") or that does not exist.
QString filterExtension(const QString& windowsFilter, int index);

// `fileName` with "." + `extension` appended unless it already ends with it (letter case aside). A name
// such as "КС-55739 00000000 13.12.2026 14-05" holds dots, yet it has no extension of ours.
QString withExtension(const QString& fileName, const QString& extension);

// "desc|*.a|desc 2|*.b;*.c" -> {"desc (*.a)", "desc 2 (*.b *.c)"}; a description without pattern is dropped.
QStringList qtNameFilters(const QString& windowsFilter);

}  // namespace zel::platform
