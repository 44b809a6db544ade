/*
 * Builds the About dialog, which frees itself on close. It has a black, fixed-size background,
 * labels styled by setLook, and a version line read from the program's executable. While it
 * exists, Form_About points to it.
 */
#include "app/VKD_About.h"

#include "app/VKD_Main.h"
#include "app/widgets/badge_shape.h"
#include "app/widgets/bgr_color.h"
#include "app/widgets/pictures.h"
#include "platform/file_version.h"

TForm_About* Form_About = nullptr;

namespace {

// Replaces the label's font style and text colour. A pointSize of 0 or less keeps the label's
// current size. The colour is given in BGR order and converted through rgbFromBgr.
void setLook(QLabel& label, std::uint32_t bgr, int pointSize, bool bold, bool italic) {
  QFont font = label.font();
  if (pointSize > 0) font.setPointSize(pointSize);
  font.setBold(bold);
  font.setItalic(italic);
  label.setFont(font);
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, QColor(zel::app::rgbFromBgr(bgr)));
  label.setPalette(palette);
}

}  // namespace

QString AboutVersionLine(std::uint32_t versionWord) {
  return QStringLiteral("Версия программы: ") + zel::platform::versionText(versionWord);
}

TForm_About::TForm_About(QWidget* owner, const QString& programDir) : QDialog(owner) {
  setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(412, 188);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);

  Image_Back->setPixmap(zel::app::picture(QStringLiteral("about_back.svg"), Image_Back->size()));
  zel::app::setArialBlackFont(*Label6, 30);
  setLook(*Label6, 0xC0C0C0, 0, true, true);
  setLook(*Label7, 0xFFFFFF, 0, false, true);
  setLook(*Label_Version, 0xC0C0C0, 0, true, false);
  for (QLabel* line : {Label1, Label2, Label3, Label4, Label5}) setLook(*line, 0xFFFFFF, 8, false, false);

  Label_Version->setText(AboutVersionLine(zel::platform::queryFileVersionMS(ProgramExecutable(programDir))));
  Form_About = this;
}

TForm_About::~TForm_About() {
  // Cleared only while the global still points here, so a later About window that registered
  // itself stays registered.
  if (Form_About == this) Form_About = nullptr;
}
