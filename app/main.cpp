#include <QApplication>

#include "app/main_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(
      QStringLiteral("Lumatrex - Контроль регистраторов параметров ОНК-140 и ОНК-160"));
  TForm_LMX_Main window;
  Form_LMX_Main = &window;
  window.showMaximized();
  const int rc = app.exec();
  Form_LMX_Main = nullptr;
  return rc == 0 ? 0 : rc;
}
