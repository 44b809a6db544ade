#pragma once

// The program entry: the application object, the main window and the message loop. An exception that
// leaves an event handler or the start-up is shown in a message box with the application's title. The
// application ignores SIGXFSZ, so that a write beyond the file-size limit fails like any other.

#include <QApplication>
#include <QTranslator>
#include <exception>

namespace zel::app {

inline const QString kApplicationTitle =
    QStringLiteral("Lumatrex - Контроль регистраторов параметров ОНК-140 и ОНК-160");

// The application object. Qt's own dialogs and prompts speak Russian, as the program's windows do, where
// Qt's translations are installed.
class ZelApplication : public QApplication {
  Q_OBJECT
 public:
  ZelApplication(int& argc, char** argv);
  // Delivers the event; an exception thrown by its handler is shown, and the program goes on.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  QTranslator qtTexts_;
};

// Shows the exception that is being handled (call inside a catch block); one of no known kind shows
// an empty text.
void showCurrentException();

// Creates the main window into Form_LMX_Main, runs the message loop and returns 0.
int runProgram(int& argc, char** argv);

}  // namespace zel::app
