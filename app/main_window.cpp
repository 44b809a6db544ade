/*
 * Defines the main window, sized 1100 by 561, and the global pointer to it.
 */
#include "app/main_window.h"

TForm_LMX_Main* Form_LMX_Main = nullptr;

TForm_LMX_Main::TForm_LMX_Main(QWidget* parent) : QMainWindow(parent) {
  resize(1100, 561);
}
