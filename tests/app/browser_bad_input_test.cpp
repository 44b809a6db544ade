// Folders and files that cannot be read, vanish or carry names the program's 8-bit texts cannot hold, and
// stored folders the program cannot use: silent fall-backs, no crash, nothing written where it should not be.

#include <sys/stat.h>
#include <unistd.h>
#include <QDirIterator>
#include <QFileInfo>
#include <map>

#include "browser_window_fixture.h"
#include "tools/samplegen/sample_files.h"
#include "type_choice_answer.h"

namespace {

using zel::tools::SampleKind;

// Builds a QString from a UTF-8 literal, so that the Cyrillic and CJK names keep their characters.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

using BrowserBadInput = BrowserWindow;

TEST_F(BrowserBadInput, StoredFolderThatCannotBeUsedFallsBackToDriveC) {
  makeFolder(S("C:\\Data"));
  // Each value goes into ZEL.ini as the stored working folder; none of them is usable, and each
  // must end at the bare drive C: with no question asked.
  const char* stored[] = {
      "C:\\gone",          // no such folder
      "c:\\Data",          // a small drive letter
      "Q:\\Data",          // no such drive
      "C:\\ZEL\\ZEL.ini",  // a file
      "",                  // empty
      "Data",              // no drive
  };
  for (const char* workDir : stored) {
    TForm_LMX_Main& form = makeWindow(S(workDir));
    EXPECT_EQ(form.WorkDir, S("C:")) << workDir;
    EXPECT_EQ(QDir::currentPath(), programDir) << workDir;
    EXPECT_EQ(driveBox().front(), S("Локальный диск (C:)/0*")) << workDir;
    // C:'s root lists the Data folder made here and the fixture's program folder, with no ".." at
    // a root.
    EXPECT_EQ(captions(), (std::vector<QString>{S("Data"), S("ZEL")})) << workDir;
    EXPECT_TRUE(dialogs.questions().empty()) << workDir;
  }
  // A native path is no drive-letter path either.
  TForm_LMX_Main& form = makeWindow(native(S("C:\\Data")));
  EXPECT_EQ(form.WorkDir, S("C:"));
  form.close();
  // Closing stores the fall-back, not the native path the window was given.
  EXPECT_TRUE(zelIni().contains(S("Рабочая директория=C:\r\n")));
}

TEST_F(BrowserBadInput, UnreadableFolderListsNothing) {
  makeFolder(S("C:\\Data\\Locked\\Inner"));
  const QString locked = native(S("C:\\Data\\Locked"));
  // Removing every permission leaves the folder unlistable for an ordinary user; where listing
  // still works, as for a superuser, the test is skipped.
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
  if (QDir(locked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() > 0) {
    // Permissions come back before the skip so that TearDown can remove the tree.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    GTEST_SKIP() << "permissions do not hold for this user";
  }
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  doubleClick(S("Locked"));
  // The folder is entered all the same: WorkDir moves into it and the list stays empty, without
  // even "..".
  EXPECT_EQ(form.WorkDir, S("C:\\Data\\Locked"));
  EXPECT_TRUE(captions().empty());
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(BrowserBadInput, FolderThatVanishesWhileListed) {
  makeFolder(S("C:\\Data\\Gone"));
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  // Removed after the window listed it, so the list still offers Gone to double-click.
  ASSERT_TRUE(QDir(native(S("C:\\Data\\Gone"))).removeRecursively());
  doubleClick(S("Gone"));
  EXPECT_EQ(form.WorkDir, S("C:\\Data\\Gone"));
  EXPECT_TRUE(captions().empty());
  // The drive box still adds the vanished folder at indent 4 and marks it chosen.
  EXPECT_EQ(driveBox()[2], S("Gone/4*"));
  typeKey(Qt::Key_Backspace);  // nothing to select, nothing to go to
  EXPECT_EQ(form.WorkDir, S("C:\\Data\\Gone"));
  // The drive box still leads back.
  emit form.ComboBoxEx_Driver->activated(1);
  EXPECT_EQ(form.WorkDir, S("C:\\Data"));
  // Data has no subfolder left, so only ".." is listed.
  EXPECT_EQ(captions(), std::vector<QString>{S("..")});
}

TEST_F(BrowserBadInput, NamesOutsideWindows1251AreShownAndEntered) {
  makeFolder(S("C:\\Data\\数据"));
  // Both names lie outside what the program's 8-bit texts can hold; they are entered and selected
  // by their full names all the same.
  writeFile(S("C:\\Data\\数据\\記録.dmx"), zel::tools::makeSampleFile(SampleKind::Dmx160C, 5).bytes);
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  doubleClick(S("数据"));
  EXPECT_EQ(form.WorkDir, S("C:\\Data\\数据"));
  click(S("記録.dmx"));
  EXPECT_EQ(form.CurrentFile(), S("C:\\Data\\数据\\記録.dmx"));
  EXPECT_EQ(form.TypeName, S("ОНК-160С"));
  // "ZEL.ini" cannot hold the name: the next start falls back to C: without a word.
  form.close();
  // Started with no stored folder given, so it reads the ZEL.ini written by the close.
  TForm_LMX_Main& next = makeWindow();
  EXPECT_EQ(next.WorkDir, S("C:"));
  EXPECT_TRUE(dialogs.questions().empty());
}

TEST_F(BrowserBadInput, NamesThatAreNoTextAreLeftOut) {
  makeFolder(S("C:\\Data"));
  const QByteArray folder = QFile::encodeName(native(S("C:\\Data")));
  ASSERT_EQ(::mkdir((folder + "/bad\xff").constData(), 0755), 0);
  // The file is written under a plain name and then renamed with the system call, because Qt
  // cannot give the byte name.
  writeNative(QFile::decodeName(folder) + S("/ok.dmx"), QByteArray(3, 'x'));
  ASSERT_EQ(
      ::rename(QFile::encodeName(native(S("C:\\Data\\ok.dmx"))).constData(), (folder + "/bad\xfe.dmx").constData()), 0);
  makeWindow(S("C:\\Data"));
  // Both the folder and the file whose names are no text are left out, leaving only "..".
  EXPECT_EQ(captions(), std::vector<QString>{S("..")});
  ::rmdir((folder + "/bad\xff").constData());
}

TEST_F(BrowserBadInput, FilesThatVanishBeforeTheyAreSelected) {
  makeFolder(S("C:\\Data"));
  writeFile(S("C:\\Data\\a.bin"), zel::tools::makeSampleFile(SampleKind::Bin140Win, 5).bytes);
  writeFile(S("C:\\Data\\b.sai"), zel::tools::makeSampleFile(SampleKind::Sai160C, 5).bytes);
  writeFile(S("C:\\Data\\c.zel"), zel::tools::makeSampleFile(SampleKind::Zel160M, 5).bytes);
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  // Removed after listing, so all three are still offered to click.
  for (const char* name : {"a.bin", "b.sai", "c.zel"}) ASSERT_TRUE(QFile::remove(native(S("C:\\Data\\") + S(name))));

  click(S("a.bin"));
  // The vanished .bin ends in the open error and leaves BusyFlag at 0.
  EXPECT_EQ(form.Label_Status->text(), S("Ошибка открытия файла!"));
  EXPECT_EQ(form.BusyFlag, 0);
  for (const char* name : {"b.sai", "c.zel"}) {
    // Every probed block of a missing file is bad: the user is asked.
    TypeChoiceAnswer answer({}, TypeChoiceAnswer::Close::Cancel);
    click(S(name));
    EXPECT_TRUE(answer.shown()) << name;
    EXPECT_TRUE(form.TypeName.isEmpty()) << name;
    EXPECT_EQ(form.CurrentFile(), S("C:\\Data\\") + S(name)) << name;
  }
  EXPECT_TRUE(form.Panel_Info->isEnabledTo(nullptr));  // the .zel identification is still offered
  EXPECT_EQ(form.Edit_CO_FIO->text(), S("Фамилия И.О."));
}

// Everything below the drives, with size and modification time.
std::map<QString, QString> snapshot(const QString& root) {
  std::map<QString, QString> files;
  // Hidden entries count too, so a dot-file written anywhere shows up.
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    // Size and time to the millisecond, so a rewrite changes the entry even when the size stays
    // the same.
    files[info.filePath()] = QString::number(info.size()) + u' ' + info.lastModified().toString(Qt::ISODateWithMs);
  }
  return files;
}

TEST_F(BrowserBadInput, BrowsingSelectingAndOpeningWriteNothingButZelIniOnClose) {
  makeFolder(S("C:\\Data\\Sub"));
  writeFile(S("C:\\Data\\a.bin"), zel::tools::makeSampleFile(SampleKind::Bin140Win, 5).bytes);
  writeFile(S("C:\\Data\\qir3.zel"), zel::tools::makeSampleFile(SampleKind::Zel160B, 5).bytes);
  writeFile(S("C:\\Data\\u.qir"), QByteArray(270336, '\x5A'));
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  // Taken after the start, so the ZEL.ini written for the start is part of the baseline.
  const std::map<QString, QString> before = snapshot(rootPath());
  click(S("qir3.zel"));
  // Both answers are queued before the click, for the messages that selecting this .zel file
  // raises.
  dialogs.answerMessage(zel::platform::DialogButton::Cancel);
  dialogs.answerMessage(zel::platform::DialogButton::Cancel);
  {
    TypeChoiceAnswer answer({LimiterBadge::M160}, TypeChoiceAnswer::Close::Ok);
    click(S("u.qir"));
    EXPECT_TRUE(answer.shown());
  }
  doubleClick(S("Sub"));
  typeKey(Qt::Key_Backspace);
  // The open dialog is scripted to hand back a.bin.
  dialogs.answerFile({true, native(S("C:\\Data\\a.bin")), 2});
  form.SpeedButton_OpenClick();
  EXPECT_EQ(snapshot(rootPath()), before);

  // Closing rewrites "ZEL.ini" in the program folder, and nothing else.
  form.close();
  std::map<QString, QString> after = snapshot(rootPath());
  std::map<QString, QString> expected = before;
  // The program folder goes out with the file, since rewriting a file in it can change the
  // folder's own time.
  for (const QString& changed : {programDir, programDir + S("/ZEL.ini")}) {
    EXPECT_EQ(after.count(changed), 1u);
    after.erase(changed);
    expected.erase(changed);
  }
  EXPECT_EQ(after, expected);
}

}  // namespace
