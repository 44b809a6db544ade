// The drive box and the file list of the main window: what they show and how the user moves between folders.

#include "browser_window_fixture.h"

namespace {

using zel::platform::DialogButton;

// Builds QStrings from UTF-8 literals, singly or as the expected list.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
std::vector<QString> L(std::initializer_list<const char*> utf8) {
  std::vector<QString> list;
  for (const char* s : utf8) list.push_back(QString::fromUtf8(s));
  return list;
}

TEST_F(BrowserWindow, StartsInTheProgramFolderKeptInDriveLetterForm) {
  TForm_LMX_Main& form = makeWindow();
  EXPECT_EQ(form.ProgramDir, programDir);
  EXPECT_EQ(form.WorkDir, S("C:\\ZEL"));
  EXPECT_EQ(QDir::currentPath(), programDir);
  // The path shows under its drive, indented 2 per level; ZEL, the folder worked in, is chosen.
  EXPECT_EQ(driveBox(), L({"Локальный диск (C:)/0", "ZEL/2*", "Съемный диск (E:)/0", "Сетевой диск (G:)/0"}));
  EXPECT_EQ(captions(), L({".."}));
  form.close();
  // The working folder is stored in drive-letter form, with the file's CRLF line end.
  EXPECT_TRUE(zelIni().contains(S("Рабочая директория=C:\\ZEL\r\n")));
}

TEST_F(BrowserWindow, EnteringDataOfWorkAndGoingBack) {
  makeFolder(S("C:\\Work\\Data"));
  TForm_LMX_Main& form = makeWindow(S("C:\\Work"));
  EXPECT_EQ(captions(), L({"..", "Data"}));

  doubleClick(S("Data"));
  EXPECT_EQ(form.WorkDir, S("C:\\Work\\Data"));
  EXPECT_EQ(driveBox(),
            L({"Локальный диск (C:)/0", "Work/2", "Data/4*", "Съемный диск (E:)/0", "Сетевой диск (G:)/0"}));
  EXPECT_EQ(captions(), L({".."}));
  // Entering a folder leaves nothing selected in the new list.
  EXPECT_EQ(selectedCaption(), std::nullopt);

  doubleClick(S(".."));
  EXPECT_EQ(form.WorkDir, S("C:\\Work"));
  EXPECT_EQ(driveBox(), L({"Локальный диск (C:)/0", "Work/2*", "Съемный диск (E:)/0", "Сетевой диск (G:)/0"}));
  // The browsed folder is never made current: that happens once, at start.
  EXPECT_EQ(QDir::currentPath(), native(S("C:\\Work")));
}

TEST_F(BrowserWindow, DoubleClickOnAFileChangesNothing) {
  makeFolder(S("C:\\Work"));
  writeFile(S("C:\\Work\\a.dmx"), QByteArray(10, 'x'));
  TForm_LMX_Main& form = makeWindow(S("C:\\Work"));
  doubleClick(S("a.dmx"));
  EXPECT_EQ(form.WorkDir, S("C:\\Work"));
  // The double click's first click selects the file; the second does not enter it.
  EXPECT_EQ(selectedCaption(), S("a.dmx"));
}

TEST_F(BrowserWindow, BackspaceAtADrivesRootEntersTheFirstFolderAndBelowItGoesUp) {
  makeFolder(S("E:\\b"));
  makeFolder(S("E:\\a"));
  TForm_LMX_Main& form = makeWindow(S("E:"));
  EXPECT_EQ(captions(), L({"a", "b"}));  // no ".." at a root

  // At a root there is no "..", so Backspace enters the first listed folder, a.
  typeKey(Qt::Key_Backspace);
  EXPECT_EQ(form.WorkDir, S("E:\\a"));
  EXPECT_EQ(captions(), L({".."}));

  // Below a root Backspace goes up, here back to E:.
  typeKey(Qt::Key_Backspace);
  EXPECT_EQ(form.WorkDir, S("E:"));
  EXPECT_EQ(driveBox(), L({"Локальный диск (C:)/0", "Съемный диск (E:)/0*", "Сетевой диск (G:)/0"}));

  click(S("b"));
  // Return enters the selected folder.
  typeKey(Qt::Key_Return);
  EXPECT_EQ(form.WorkDir, S("E:\\b"));
}

TEST_F(BrowserWindow, KeysInAnEmptyListChangeNothing) {
  // G:'s root is empty, and a root lists no "..", so the list has no item at all.
  TForm_LMX_Main& form = makeWindow(S("G:"));
  EXPECT_TRUE(captions().empty());
  typeKey(Qt::Key_Backspace);
  typeKey(Qt::Key_Return);
  EXPECT_EQ(form.WorkDir, S("G:"));
}

TEST_F(BrowserWindow, ListsFoldersThenRecorderFilesInTheirOrder) {
  makeFolder(S("C:\\Data\\ABD"));
  makeFolder(S("C:\\Data\\abc"));
  makeFolder(S("C:\\Data\\folder.bin"));  // a folder named like a recorder file is listed once, as a folder
  struct File {
    const char* name;
    int bytes;
  };
  // The sizes sit either side of 1024-byte steps to show how the size column rounds; notes.txt is
  // no recorder file and is not listed, while the empty x.zel is.
  const File files[] = {{"ABD.qir", 270336}, {"abc.bin", 1023}, {"UPPER.BIN", 24756}, {"а.sai", 1024},
                        {"Б.sai", 2047},     {"notes.txt", 10}, {"x.zel", 0}};
  for (const File& f : files) writeFile(S("C:\\Data\\") + S(f.name), QByteArray(f.bytes, '\0'));

  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  // Latin letters compare as capitals; Cyrillic ones by their code, capitals first.
  EXPECT_EQ(captions(),
            L({"..", "abc", "ABD", "folder.bin", "abc.bin", "ABD.qir", "UPPER.BIN", "x.zel", "Б.sai", "а.sai"}));
  struct Shown {
    const char* caption;
    int image;
    const char* size;
    const char* kind;
  };
  // Image 0 is "..", 1 a folder and 2 a file; sizes are whole kilobytes rounded down: 1023 bytes
  // give 0 КБ, 2047 give 1 КБ, 24756 give 24 КБ and 270336 = 264 × 1024 give 264 КБ.
  const Shown shown[] = {{"..", 0, "", "Sort1Leavel"},
                         {"abc", 1, "", "Sort1Leavel"},
                         {"folder.bin", 1, "", "Sort1Leavel"},
                         {"abc.bin", 2, "0 КБ", "Sort2Leavel"},
                         {"ABD.qir", 2, "264 КБ", "Sort2Leavel"},
                         {"UPPER.BIN", 2, "24 КБ", "Sort2Leavel"},
                         {"x.zel", 2, "0 КБ", "Sort2Leavel"},
                         {"Б.sai", 2, "1 КБ", "Sort2Leavel"}};
  for (const Shown& s : shown) {
    const zel::app::FileListEntry entry = form.ListView_FileList->entry(rowOf(S(s.caption)));
    EXPECT_EQ(entry.image, s.image) << s.caption;
    EXPECT_EQ(entry.subItems[0], S(s.size)) << s.caption;
    EXPECT_EQ(entry.subItems[1], S(s.kind)) << s.caption;
  }
  // The size column is right-aligned; the kind key is in no column.
  const QStandardItemModel* model = form.ListView_FileList->model();
  EXPECT_EQ(model->columnCount(), 2);
  EXPECT_EQ(model->item(rowOf(S("ABD.qir")), 1)->textAlignment(), Qt::AlignRight | Qt::AlignVCenter);
  // Column 2 is the kind key, which puts folders, ".." among them, before files.
  EXPECT_EQ(form.SortColumn, 2);
  EXPECT_EQ(selectedCaption(), std::nullopt);
}

TEST_F(BrowserWindow, CompareUsesTheSortColumn) {
  TForm_LMX_Main& form = makeWindow();
  const zel::app::FileListEntry folder{S("b"), 1, {QString(), S("Sort1Leavel")}};
  const zel::app::FileListEntry file{S("A.bin"), 2, {S("1 КБ"), S("Sort2Leavel")}};
  // Column 0 compares captions, where Latin letters compare as capitals, so "b" comes after
  // "A.bin".
  form.SortColumn = 0;
  EXPECT_GT(form.ListView_FileListCompare(folder, file), 0);
  // Column 2 compares the kind keys, and a folder's Sort1Leavel comes before a file's Sort2Leavel.
  form.SortColumn = 2;
  EXPECT_LT(form.ListView_FileListCompare(folder, file), 0);
  form.SortColumn = 1;
  EXPECT_LT(form.ListView_FileListCompare(folder, file), 0);  // "" before "1 КБ"
}

TEST_F(BrowserWindow, DriveBoxLeadsToADriveOrUpThePath) {
  makeFolder(S("C:\\Work\\Data\\Work\\Deep"));
  TForm_LMX_Main& form = makeWindow(S("C:\\Work\\Data\\Work\\Deep"));
  QComboBox* box = form.ComboBoxEx_Driver;
  struct Step {
    int item;
    const char* workDir;
  };
  // With two folders of the same name in the path, the path ends at the deeper one.
  const Step steps[] = {{3, "C:\\Work\\Data\\Work"},
                        {1, "C:\\Work\\Data\\Work"},
                        {2, "C:\\Work\\Data"},
                        {1, "C:\\Work"},
                        {0, "C:"},
                        {1, "E:"},
                        {0, "C:"}};
  // The starting box is C:, Work, Data, Work, Deep, then E: and G:. Item 3, the deeper Work, cuts
  // the path there; the rebuilt box has Work at items 1 and 3, and item 1 gives the same folder.
  // Item 2 is then Data, and with one Work left, item 1 gives C:\Work. Item 0 is the drive; with
  // only drives shown, item 1 is E:.
  for (const Step& s : steps) {
    box->setCurrentIndex(s.item);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the test emits it as the box would.
    emit box->activated(s.item);
    EXPECT_EQ(form.WorkDir, S(s.workDir)) << s.item;
  }
  EXPECT_EQ(driveBox(), L({"Локальный диск (C:)/0*", "Съемный диск (E:)/0", "Сетевой диск (G:)/0"}));
}

TEST_F(BrowserWindow, ListStylesShareOneListAndAreRemembered) {
  makeFolder(S("C:\\Data\\Sub"));
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  struct Style {
    QToolButton* button;
    zel::app::ListStyle style;
    int stored;
  };
  const Style styles[] = {{form.BitBtn_vsIcon, zel::app::ListStyle::LargeIcons, 0},
                          {form.BitBtn_vsList, zel::app::ListStyle::List, 2},
                          {form.BitBtn_vsReport, zel::app::ListStyle::Details, 3}};
  for (const Style& s : styles) {
    // Shown again because the previous round closed it.
    form.show();
    QTest::mouseClick(s.button, Qt::LeftButton);
    EXPECT_EQ(form.ListView_FileList->viewStyle(), s.style);
    // Every style takes double clicks and keys.
    doubleClick(S("Sub"));
    EXPECT_EQ(form.WorkDir, S("C:\\Data\\Sub"));
    typeKey(Qt::Key_Backspace);
    EXPECT_EQ(form.WorkDir, S("C:\\Data"));
    form.close();
    // Closing stores the style as 0, 2 or 3 under Вид списка файлов.
    EXPECT_TRUE(zelIni().contains(S("Вид списка файлов=%1\r\n").arg(s.stored)));
  }
}

// While a reader-device identification with "qir3" in its path is being completed, every change of folder
// asks first; OK keeps the folder, Cancel goes on.
TEST_F(BrowserWindow, FolderChangesAskFirstWhileReaderDataAreUnsaved) {
  makeFolder(S("C:\\Data\\Sub"));
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  // An enabled identification panel and a current file with qir3 in its path make the window count
  // the reader data as unsaved.
  const auto completing = [&] {
    form.Panel_Info->setEnabled(true);
    form.CurrentFile() = S("C:\\Data\\qir3_0160.zel");
  };
  struct Move {
    const char* name;
    std::function<void()> act;
    const char* target;
  };
  const std::vector<Move> moves = {
      {"double click",
       [&] {
         // Sub is already selected by the round's click, so only the double click is sent.
         QTest::mouseDClick(form.ListView_FileList->currentView()->viewport(), Qt::LeftButton, {},
                            itemCentre(S("Sub")));
       },
       "C:\\Data\\Sub"},
      {"Enter", [&] { typeKey(Qt::Key_Return); }, "C:\\Data\\Sub"},
      {"drive box",
       [&] {
         form.ComboBoxEx_Driver->setCurrentIndex(0);
         emit form.ComboBoxEx_Driver->activated(0);
       },
       "C:"},
  };
  for (const Move& m : moves) {
    // Each round starts back in Data with the panel disabled, so the reset, the box rebuild and
    // the click raise no question.
    form.Panel_Info->setEnabled(false);
    form.WorkDir = S("C:\\Data");
    // FillDriveList rebuilds the box to match the WorkDir just set.
    form.FillDriveList(form.WorkDir);
    click(S("Sub"));
    completing();
    const std::size_t before = questionCount();
    // OK keeps the folder: the move is refused after one question.
    dialogs.answerMessage(DialogButton::Ok);
    m.act();
    EXPECT_EQ(form.WorkDir, S("C:\\Data")) << m.name;
    EXPECT_EQ(questionCount(), before + 1) << m.name;
    EXPECT_EQ(driveBox()[1], S("Data/2*")) << m.name;  // the box shows the folder again
    // Cancel lets the same move go on, after a second question.
    dialogs.answerMessage(DialogButton::Cancel);
    m.act();
    EXPECT_EQ(form.WorkDir, S(m.target)) << m.name;
    EXPECT_EQ(questionCount(), before + 2) << m.name;
    EXPECT_EQ(dialogs.questions().back().message.caption, S("Внимание")) << m.name;
  }
}

TEST_F(BrowserWindow, BackspaceAsksForTheSelectionAndForTheMoveUp) {
  makeFolder(S("C:\\Data\\Sub"));
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  click(S("Sub"));
  form.Panel_Info->setEnabled(true);
  form.CurrentFile() = S("C:\\Data\\qir3_0160.zel");
  form.TypeName = S("ОНК-160С");

  // Sub loses the selection, ".." gains it, then the move up: three questions, each answered OK.
  for (int i = 0; i < 3; ++i) dialogs.answerMessage(DialogButton::Ok);
  typeKey(Qt::Key_Backspace);
  EXPECT_EQ(questionCount(), 3u);
  EXPECT_EQ(form.WorkDir, S("C:\\Data"));
  EXPECT_EQ(form.TypeName, S("ОНК-160С"));  // the loaded data stay
  EXPECT_EQ(selectedCaption(), S(".."));    // the list shows the new item all the same

  // ".." is selected already, so only the move up asks.
  dialogs.answerMessage(DialogButton::Cancel);
  typeKey(Qt::Key_Backspace);
  EXPECT_EQ(questionCount(), 4u);
  // Cancel lets the move up go on, from C:\Data to the drive's root.
  EXPECT_EQ(form.WorkDir, S("C:"));
}

}  // namespace
