/*
 * Declares the main window class and the global pointer that refers to it.
 */
#pragma once

#include <QMainWindow>

class TForm_LMX_Main : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm_LMX_Main(QWidget* parent = nullptr);
};

extern TForm_LMX_Main* Form_LMX_Main;
