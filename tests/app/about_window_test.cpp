/*
 * Checks the About window against the fixture's program folder: the version line read from the
 * executable there, which reads 0.-1 when that file is absent; the window's title, size and
 * delete-on-close flag; the global Form_About pointer, set while the window lives and cleared by
 * its deletion; and the name and purpose labels, with no contact or ownership text on any label.
 */
#include "app/VKD_About.h"

#include <QLabel>
#include <QRegularExpression>

#include "main_window_fixture.h"

namespace {

using AboutWindow = ProgramFolder;

TEST_F(AboutWindow, ShowsTheVersionOfTheProgramFolderExecutable) {
  struct Case {
    bool executable;
    const char* line;
  };
  const Case cases[] = {{true, "Версия программы: 5.3"}, {false, "Версия программы: 0.-1"}};
  for (const Case& c : cases) {
    // Removed in each round, so that the second case cannot see the file the first one wrote.
    QFile::remove(file(QStringLiteral("ZEL")));
    if (c.executable) writeExecutable(5, 3);
    auto* about = new TForm_About(nullptr, programDir);
    EXPECT_EQ(Form_About, about);
    EXPECT_EQ(about->Label_Version->text(), QString::fromUtf8(c.line));
    EXPECT_EQ(about->windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(about->size(), QSize(412, 188));
    EXPECT_TRUE(about->testAttribute(Qt::WA_DeleteOnClose));
    delete about;
    EXPECT_EQ(Form_About, nullptr);
  }
}

TEST_F(AboutWindow, StatesTheProgramsNamePurposeAndVersionAndNoMakersContacts) {
  writeExecutable(5, 3);
  auto* about = new TForm_About(nullptr, programDir);
  EXPECT_EQ(about->Label6->text(), QStringLiteral("ЗЕЛ"));
  EXPECT_EQ(about->Label7->text(), QStringLiteral("Создание отчетов РП ОНК-140, ОНК-160"));
  // No telephone, e-mail or web address, no company form or rights line: none of them is true of it.
  const QRegularExpression contact(QStringLiteral(R"(\+\d|\d{3}-\d{2}|@|www|\.example|ООО|©|прав)"));
  for (const QLabel* label : about->findChildren<QLabel*>()) {
    EXPECT_FALSE(label->text().contains(contact))
        << label->objectName().toStdString() << ": " << label->text().toStdString();
  }
  delete about;
}

}  // namespace
