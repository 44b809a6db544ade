#pragma once

// The About window: the program's name, purpose, version and the maker's contact lines. It frees itself
// when it is closed.

#include <QDialog>

#include "ui_about_window.h"

class TForm_About : public QDialog, public Ui::TForm_About {
  Q_OBJECT
 public:
  // The version line shows the version of the executable in `programDir`.
  TForm_About(QWidget* owner, const QString& programDir);
  ~TForm_About() override;
};

extern TForm_About* Form_About;

// "Версия программы: <major>.<minor>".
QString AboutVersionLine(std::uint32_t versionWord);
