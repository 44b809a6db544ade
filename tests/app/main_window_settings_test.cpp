// "ZEL.ini": read once when the window is made, written when it closes.

#include <QFile>
#include <filesystem>

#include "app/widgets/file_list_view.h"
#include "main_window_fixture.h"
#include "platform/drives.h"
#include "reports/automation/application.h"

namespace {

using zel::app::ListStyle;
using zel::platform::toAnsi;

class ZelIni : public ProgramFolder {
 protected:
  void writeIni(const QString& text) { writeFile(QStringLiteral("ZEL.ini"), toAnsi(text)); }
  // The program keeps folders in drive-letter form, such as "C:\tmp\x".
  static QString driveLetterPath(const QString& native) {
    return zel::platform::toDriveLetterPath(native).value_or(QString());
  }
  // The file as a close writes it: the section, the list style, then the working folder, in
  // Windows-1251 with CRLF line ends.
  QByteArray expectedIni(int style, const QString& workDir) const {
    return toAnsi(
        QStringLiteral("[Настройки]\r\nВид списка файлов=%1\r\nРабочая директория=%2\r\n").arg(style).arg(workDir));
  }
};

TEST_F(ZelIni, FirstStartShowsDetailsOfTheProgramFolderAndCloseWritesBoth) {
  TForm_LMX_Main& form = makeWindow();
  EXPECT_EQ(form.ListView_FileList->viewStyle(), ListStyle::Details);
  EXPECT_EQ(form.WorkDir, driveLetterPath(programDir));
  EXPECT_EQ(QDir::currentPath(), programDir);
  EXPECT_FALSE(QFile::exists(file(QStringLiteral("ZEL.ini"))));
  EXPECT_TRUE(form.close());
  EXPECT_EQ(readFile(QStringLiteral("ZEL.ini")), expectedIni(3, driveLetterPath(programDir)));
}

TEST_F(ZelIni, StoredStyleIsShownAndWrittenBack) {
  struct Case {
    const char* stored;
    ListStyle shown;
    int written;
  };
  // Only 0, 2 and 3 are kept. The values 1, text, a fraction and a negative number show Details
  // and are written back as 3.
  const Case cases[] = {{"0", ListStyle::LargeIcons, 0}, {"2", ListStyle::List, 2},      {"3", ListStyle::Details, 3},
                        {"1", ListStyle::Details, 3},    {"abc", ListStyle::Details, 3}, {"2.0", ListStyle::Details, 3},
                        {"-1", ListStyle::Details, 3}};
  for (const Case& c : cases) {
    // The section and key are lower case here. The written file keeps them as they are and appends
    // the working-folder key after them.
    writeIni(QStringLiteral("[настройки]\r\nвид списка файлов=%1\r\n").arg(QString::fromLatin1(c.stored)));
    TForm_LMX_Main& form = makeWindow();
    EXPECT_EQ(form.ListView_FileList->viewStyle(), c.shown) << c.stored;
    form.close();
    EXPECT_EQ(readFile(QStringLiteral("ZEL.ini")),
              toAnsi(QStringLiteral("[настройки]\r\nвид списка файлов=%1\r\nРабочая директория=%2\r\n")
                         .arg(c.written)
                         .arg(driveLetterPath(programDir))))
        << c.stored;
    // Puts the program folder back as the current folder before the next round's window reads
    // ZEL.ini.
    QDir::setCurrent(programDir);
  }
}

// A stored folder that exists becomes WorkDir and the current folder. ProgramDir stays the
// temporary folder, and the reports folder is "Отчеты" under it. On close the stored key keeps its
// place, and the missing style is appended as 3.
TEST_F(ZelIni, StoredFolderBecomesCurrent) {
  ASSERT_TRUE(QDir(programDir).mkdir(QStringLiteral("Данные")));
  const QString data = driveLetterPath(file(QStringLiteral("Данные")));
  writeIni(QStringLiteral("[Настройки]\r\nРабочая директория=%1\r\n").arg(data));
  TForm_LMX_Main& form = makeWindow();
  EXPECT_EQ(form.WorkDir, data);
  EXPECT_EQ(form.ProgramDir, programDir);
  EXPECT_EQ(QDir::currentPath(), file(QStringLiteral("Данные")));
  EXPECT_EQ(zel::automation::Application::instance().reportsFolder(),
            std::filesystem::path(QFile::encodeName(programDir).toStdString()) / "Отчеты");
  form.close();
  EXPECT_EQ(readFile(QStringLiteral("ZEL.ini")),
            toAnsi(QStringLiteral("[Настройки]\r\nРабочая директория=%1\r\nВид списка файлов=3\r\n").arg(data)));
}

TEST_F(ZelIni, MissingFolderFallsBackToDriveCAndIsWrittenSo) {
  // A stored folder that does not exist gives WorkDir "C:" and leaves the program folder current.
  // The close then writes "C:" together with the stored style 2.
  writeIni(QStringLiteral("[Настройки]\r\nВид списка файлов=2\r\nРабочая директория=%1\r\n")
               .arg(driveLetterPath(file(QStringLiteral("gone")))));
  TForm_LMX_Main& form = makeWindow();
  EXPECT_EQ(form.WorkDir, QStringLiteral("C:"));
  EXPECT_EQ(QDir::currentPath(), programDir);
  form.close();
  EXPECT_EQ(readFile(QStringLiteral("ZEL.ini")), expectedIni(2, QStringLiteral("C:")));
}

TEST_F(ZelIni, UnwritableFileStillLetsTheWindowClose) {
  // A folder named ZEL.ini makes the write fail. The window still closes and hides, and no
  // question dialog comes up.
  ASSERT_TRUE(QDir(programDir).mkdir(QStringLiteral("ZEL.ini")));
  TForm_LMX_Main& form = makeWindow();
  form.show();
  EXPECT_TRUE(form.close());
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(dialogs.questions().empty());
}

}  // namespace
