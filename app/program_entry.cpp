#include "app/program_entry.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <csignal>
#include <memory>

#include "app/VKD_Main.h"
#include "platform/dialogs.h"

namespace zel::app {

ZelApplication::ZelApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The name, not the display name: Qt would append a display name to every window caption.
  setApplicationName(kApplicationTitle);
  if (qtTexts_.load(QStringLiteral("qt_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(&qtTexts_);
  // A write beyond the file-size limit fails with an error that the command reports, rather than ending
  // the program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
}

bool ZelApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    showCurrentException();
    return false;
  }
}

void showCurrentException() {
  QString text;
  try {
    throw;
  } catch (const std::exception& error) {
    text = QString::fromLocal8Bit(error.what());
  } catch (...) {}
  platform::messageBox(nullptr, kApplicationTitle, text, platform::MessageIcon::Error);
}

int runProgram(int& argc, char** argv) {
  ZelApplication application(argc, argv);
  try {
    auto window = std::make_unique<TForm_LMX_Main>();
    Form_LMX_Main = window.get();
    // The window opens maximized. Without a window manager nothing maximizes it, so it is also given the
    // screen's whole work area first.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) window->setGeometry(screen->availableGeometry());
    window->showMaximized();
    QApplication::exec();
    Form_LMX_Main = nullptr;
  } catch (...) {
    Form_LMX_Main = nullptr;
    showCurrentException();
  }
  return 0;
}

}  // namespace zel::app
