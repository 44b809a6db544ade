// Selecting files in the list and the Open command: the format a file is read as, the recognised limiter
// type, the type-choice dialog, the operator's identity of reader-device files and the unsaved-data question.

#include <QAccessible>
#include <QLabel>
#include <QRegularExpression>

#include "browser_window_fixture.h"
#include "formats/passport.h"
#include "tools/samplegen/sample_files.h"
#include "type_choice_answer.h"

namespace {

using zel::formats::LimiterType;
using zel::platform::DialogButton;
using zel::tools::SampleKind;
using Close = TypeChoiceAnswer::Close;

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
// The library gives a string_view that need not end in a terminator, so its length is passed
// explicitly to build the QString.
QString typeText(LimiterType type) {
  const std::string_view text = zel::formats::limiterTypeText(type);
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Text colour of a lit or marked badge; litBadges and the dialog checks compare the exact rgb, so
// any other shade counts as unlit.
constexpr QRgb kLitLabel = qRgb(255, 128, 0);
// Text colour of an unmarked badge in the type-choice dialog; TypeChoiceDialogLayout expects every
// badge to start with it.
constexpr QRgb kGreyLabel = qRgb(0xC0, 0xC0, 0xC0);

// Fixture over BrowserWindow in which every test gets a Sub folder under C:\Data, so the file list
// holds a folder entry beside the files the test writes.
class Selection : public BrowserWindow {
 protected:
  void SetUp() override {
    BrowserWindow::SetUp();
    // Sub is made before any window opens, so the first listing already contains it;
    // AFolderClearsTheViewButKeepsTheFileAndThePanel clicks it.
    makeFolder(S("C:\\Data\\Sub"));
  }

  // A sample of `kind` written as C:\Data\<name>.
  void put(const QString& name, SampleKind kind, std::uint32_t seed = 5) {
    // The bytes come from the generator for kind and seed, so equal arguments give equal files;
    // most tests keep the default seed 5.
    writeFile(S("C:\\Data\\") + name, zel::tools::makeSampleFile(kind, seed).bytes);
  }
  // Selects `name` anew even when it is selected already.
  void reselect(const QString& name) {
    // This matters in loops that select the same file on every pass, such as the m.sai cases and
    // the user.ini cases, where the row is still selected from the pass before.
    form().ListView_FileList->selectionModel()->clearSelection();
    click(name);
  }
  // The badges that are lit, as LimiterBadge numbers.
  std::vector<int> litBadges() {
    std::vector<int> lit;
    // The array order 140K, 140M, 160B, 160M, 160C makes index i the LimiterBadge number, the same
    // left-to-right order the dialog captions use; the result is ascending, and it is empty when
    // nothing is lit.
    const QLabel* labels[] = {form().Label_140K, form().Label_140M, form().Label_160B, form().Label_160M,
                              form().Label_160C};
    for (int i = 0; i < int(std::size(labels)); ++i) {
      if (labels[i]->palette().color(QPalette::WindowText).rgb() == kLitLabel) lit.push_back(i);
    }
    return lit;
  }
  // Maps a type to its badge index for comparison with litBadges; the -1 after the switch is
  // reached only by a value outside the five listed enumerators.
  static int badgeOf(LimiterType type) {
    switch (type) {
      case LimiterType::Onk140: return int(LimiterBadge::K140);
      case LimiterType::Onk140M: return int(LimiterBadge::M140);
      case LimiterType::Onk160C: return int(LimiterBadge::C160);
      case LimiterType::Onk160M: return int(LimiterBadge::M160);
      case LimiterType::Onk160B: return int(LimiterBadge::B160);
    }
    return -1;
  }
};

// ---- routes and recognition

TEST_F(Selection, EveryGeneratedFileIsReadAsItsFormatWithoutAsking) {
  struct Case {
    SampleKind kind;
    const char* name;
    int selector;
  };
  // Each kind gets its own file; all four .dmx kinds expect selector 7 whatever their type, while
  // .bin, .sai, .qir and .zel expect a selector that follows the type, e.g. d.qir and m.zel, both
  // 160M, expect 5.
  const Case cases[] = {
      {SampleKind::Bin140Win, "a.bin", 2}, {SampleKind::Sai140M, "b.sai", 3}, {SampleKind::Sai160C, "c.sai", 4},
      {SampleKind::Qir160M, "d.qir", 5},   {SampleKind::Qir160B, "e.qir", 6}, {SampleKind::Dmx140M, "f.dmx", 7},
      {SampleKind::Dmx160C, "g.dmx", 7},   {SampleKind::Dmx160M, "h.dmx", 7}, {SampleKind::Dmx160B, "i.dmx", 7},
      {SampleKind::Zel140, "j.zel", 2},    {SampleKind::Zel140M, "k.zel", 3}, {SampleKind::Zel160C, "l.zel", 4},
      {SampleKind::Zel160M, "m.zel", 5},   {SampleKind::Zel160B, "n.zel", 6},
  };
  // All files are written before the window opens, so its first listing contains every one.
  for (const Case& c : cases) put(S(c.name), c.kind);
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));

  for (const Case& c : cases) {
    // The expected type is taken from the generator's own description of the kind, so type text
    // and badge are checked against what was actually written.
    const LimiterType type = zel::tools::sampleKindInfo(c.kind).type;
    // An answer with no marks that closes by Cancel; shown() must stay false, proving no type
    // dialog appeared for a generated file.
    TypeChoiceAnswer answer({}, Close::Cancel);
    // Reset on each pass, so TypeChosen reflects this file alone and not the one selected before.
    form.TypeChosen = false;
    click(S(c.name));
    EXPECT_FALSE(answer.shown()) << c.name;
    EXPECT_EQ(form.RecorderFormat(), c.selector) << c.name;
    EXPECT_EQ(form.TypeName, typeText(type)) << c.name;
    EXPECT_EQ(litBadges(), std::vector<int>{badgeOf(type)}) << c.name;
    EXPECT_EQ(form.CurrentFile(), S("C:\\Data\\") + S(c.name)) << c.name;
    EXPECT_EQ(form.Label_FileName->text(), S(c.name)) << c.name;
    EXPECT_TRUE(form.Label_FileName->isVisible()) << c.name;
    EXPECT_EQ(form.BusyFlag, 0) << c.name;
    // Recognition decides TypeChosen; the .bin and .dmx routes leave it as it was.
    const bool recognised = c.selector != 2 && c.selector != 7;
    EXPECT_EQ(form.TypeChosen, recognised) << c.name;
    // Of all the routes, only the .zel files enable the info panel.
    EXPECT_EQ(form.Panel_Info->isEnabledTo(nullptr), S(c.name).endsWith(S(".zel"))) << c.name;
  }
  EXPECT_TRUE(dialogs.questions().empty());
}

TEST_F(Selection, ABinFileIsReadInTheWindowsLayoutEvenWhenItIsADosFile) {
  // The DOS variant of the 140 .bin sample still ends at selector 2, the same as the Windows
  // variant in the table above.
  put(S("dos.bin"), SampleKind::Bin140Dos);
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  click(S("dos.bin"));
  EXPECT_EQ(form.RecorderFormat(), 2);
  EXPECT_EQ(form.CurrentFile(), S("C:\\Data\\dos.bin"));
}

TEST_F(Selection, An140MFileWithOneBadLongTermBlockAsksForTheType) {
  // Starts from a valid 140M sample, so the single bit flipped below is the only damage.
  std::vector<std::uint8_t> bytes = zel::tools::makeSampleFile(SampleKind::Sai140M, 5).bytes;
  bytes.at(264000) ^= 0x01;  // the installation date block
  writeFile(S("C:\\Data\\m.sai"), bytes);
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));

  struct Case {
    const char* name;
    std::vector<LimiterBadge> marks;
    Close close;
    int selectorBefore;
    bool loaded;
    int selectorAfter;
    const char* typeName;
  };
  // Cancel and a title-bar close load nothing and leave selector 1 even with a mark; OK with 140М
  // gives 3; OK with no mark loads 140М and keeps the selector already set, here 3.
  const Case cases[] = {
      {"cancel", {LimiterBadge::C160}, Close::Cancel, 1, false, 1, ""},
      {"title bar", {LimiterBadge::M140}, Close::TitleBar, 1, false, 1, ""},
      {"140М", {LimiterBadge::M140}, Close::Ok, 1, true, 3, "ОНК-140М"},
      {"OK without a mark keeps the selector", {}, Close::Ok, 3, true, 3, "ОНК-140М"},
  };
  for (const Case& c : cases) {
    // The selector is set before each pass, so the value after shows whether the dialog changed
    // it.
    form.RecorderFormat() = c.selectorBefore;
    // A stale passport line proves that selecting the file clears it on every outcome, including a
    // cancelled dialog.
    form.PassportLines[0] = S("line 0");
    TypeChoiceAnswer answer(c.marks, c.close);
    reselect(S("m.sai"));
    EXPECT_TRUE(answer.shown()) << c.name;
    // The dialog frees itself on close (WA_DeleteOnClose, checked in TypeChoiceDialogLayout),
    // which returns the global pointer to null.
    EXPECT_EQ(Form_SelOHK, nullptr) << c.name;  // freed when it closed
    EXPECT_EQ(form.TypeChosen, c.loaded) << c.name;
    EXPECT_EQ(form.RecorderFormat(), c.selectorAfter) << c.name;
    EXPECT_EQ(form.TypeName, S(c.typeName)) << c.name;
    EXPECT_EQ(form.CurrentFile(), S("C:\\Data\\m.sai")) << c.name;
    EXPECT_TRUE(form.PassportLines[0].isEmpty()) << c.name;
    if (c.loaded) {
      EXPECT_EQ(litBadges(), std::vector<int>{int(LimiterBadge::M140)}) << c.name;
    } else {
      EXPECT_TRUE(litBadges().empty()) << c.name;
      // On a cancelled choice no rows are left in ListView_Ks.
      EXPECT_EQ(form.ListView_Ks->rowCount(), 0) << c.name;
    }
  }
}

TEST_F(Selection, UnrecognisedFileChosenAs160CIsLoadedSo) {
  // An ONK-160С image whose probed blocks are spoiled: no stage passes.
  zel::tools::FileDamage damage;
  // Overwrites 660 bytes from offset 232320 with 0xFF, the range the comment above calls the
  // probed blocks, so the type dialog must appear; the ASSERT below stops the test if it does not.
  damage.filledWithFF.push_back({232320, 232320 + 660});
  writeFile(S("C:\\Data\\c.sai"), zel::tools::makeSampleFile(SampleKind::Sai160C, 5, damage).bytes);
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  TypeChoiceAnswer answer({LimiterBadge::C160}, Close::Ok);
  click(S("c.sai"));
  ASSERT_TRUE(answer.shown());
  // The colours are read from the dialog in badge order, so only index 4, 160С, the badge the
  // answer marked, is lit.
  EXPECT_EQ(answer.labelColours(), (std::vector<QRgb>{kGreyLabel, kGreyLabel, kGreyLabel, kGreyLabel, kLitLabel}));
  // Choosing 160С gives selector 4, the same value c.sai gets when it is recognised in the table
  // at the top.
  EXPECT_EQ(form.RecorderFormat(), 4);
  EXPECT_EQ(form.TypeName, S("ОНК-160С"));
  EXPECT_EQ(litBadges(), std::vector<int>{int(LimiterBadge::C160)});
}

// Matching of extensions is case-sensitive here: X.BIN and Y.Zel appear in the list and become the
// current file, but nothing is read from them.
TEST_F(Selection, ExtensionsInOtherLetterCaseAreListedButNotLoaded) {
  put(S("X.BIN"), SampleKind::Bin140Win);
  put(S("Y.Zel"), SampleKind::Zel160M);
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  for (const char* name : {"X.BIN", "Y.Zel"}) {
    // The selector is preset to 5 and the panel enabled, so the checks show that the selector is
    // untouched while the panel is disabled.
    form.RecorderFormat() = 5;
    form.Panel_Info->setEnabled(true);
    click(S(name));
    EXPECT_TRUE(form.TypeName.isEmpty()) << name;
    EXPECT_EQ(form.RecorderFormat(), 5) << name;
    EXPECT_EQ(form.CurrentFile(), S("C:\\Data\\") + S(name)) << name;
    EXPECT_EQ(form.Label_FileName->text(), S(name)) << name;
    EXPECT_FALSE(form.Panel_Info->isEnabledTo(nullptr)) << name;
    EXPECT_TRUE(form.Edit_CO_FIO->text().isEmpty()) << name;  // "user.ini" is read for ".zel" alone
  }
}

// ---- reader-device files

TEST_F(Selection, ReaderDeviceFilesTakeTheOperatorFromUserIniAndTheDateOfNow) {
  // Two valid reader-device samples, plus a 100 KiB all-zero file that matches no type.
  writeFile(S("C:\\Data\\small.zel"), zel::tools::makeSampleFile(SampleKind::Zel140, 5).bytes);
  writeFile(S("C:\\Data\\large.zel"), zel::tools::makeSampleFile(SampleKind::Zel160B, 5).bytes);
  writeFile(S("C:\\Data\\other.zel"), QByteArray(100 * 1024, '\0'));
  // user.ini is looked for in the program directory, not beside the data files.
  const QString userIni = programDir + S("/user.ini");
  struct Ini {
    const char* text;  // none: no file
    const char* fields[4];
  };
  // With no file, all four fields get defaults; each of the other files gives only two keys, and
  // the expected values show that every missing key falls back to its default on its own. The
  // section name is accepted with either a lower-case or an upper-case first letter.
  const Ini inis[] = {
      {nullptr, {"ООО \"Сервисная организация\"", "Фамилия И.О.", "00/00", "00.00.0000"}},
      {"[идентификация]\r\nОрганизация=ООО «Кран-Сервис»\r\nОператор=Петров П.П.\r\n",
       {"ООО «Кран-Сервис»", "Петров П.П.", "00/00", "00.00.0000"}},
      {"[Идентификация]\r\nНомер удостоверения=12/345\r\nДата удостоврения=01.02.2030\r\n",
       {"ООО \"Сервисная организация\"", "Фамилия И.О.", "12/345", "01.02.2030"}},
  };
  struct File {
    const char* name;
    const char* size;
    int selector;  // 0: nothing loaded
    const char* typeName;
  };
  // other.zel loads nothing (selector 0) yet still fills the fields and enables the panel, as the
  // loop below checks.
  const File files[] = {
      {"small.zel", "24 КБ", 2, "ОНК-140"}, {"large.zel", "264 КБ", 6, "ОНК-160Б"}, {"other.zel", "100 КБ", 0, ""}};
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  for (const Ini& ini : inis) {
    // Removed before every ini case, so no file is left over from the previous case.
    QFile::remove(userIni);
    // The text is written in the ANSI code page, so the expected fields match only if the window
    // decodes the file the same way.
    if (ini.text != nullptr) writeNative(userIni, zel::platform::toAnsi(S(ini.text)));
    for (const File& f : files) {
      // The selector is preset to 1, so for other.zel the check below can expect it to stay 1.
      form.RecorderFormat() = 1;
      // The selection is bracketed by two clock readings, so the reading time shown can be checked
      // against them.
      const QDateTime before = QDateTime::currentDateTime();
      reselect(S(f.name));
      const QDateTime after = QDateTime::currentDateTime();
      const std::string where = std::string(f.name) + (ini.text ? " with user.ini" : " without user.ini");
      EXPECT_EQ(form.ListView_FileList->entry(rowOf(S(f.name))).subItems[0], S(f.size)) << where;
      EXPECT_EQ(form.RecorderFormat(), f.selector == 0 ? 1 : f.selector) << where;
      EXPECT_EQ(form.TypeName, S(f.typeName)) << where;
      const QLineEdit* edits[] = {form.Edit_CO_Org, form.Edit_CO_FIO, form.Edit_CO_NUd, form.Edit_CO_DateUd};
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(edits[i]->text(), S(ini.fields[i])) << where << " " << edits[i]->objectName().toStdString();
        EXPECT_EQ(edits[i]->cursorPosition(), 0) << where;  // shown from its first character
      }
      const QString date = form.Edit_CO_DataSchit->text();
      // The shown time has only minute precision, dd.MM.yyyy hh:mm.
      EXPECT_TRUE(QRegularExpression(S("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$")).match(date).hasMatch()) << where;
      const QDateTime shown = QDateTime::fromString(date, S("dd.MM.yyyy hh:mm"));
      // The shown time must not be later than the reading taken after the selection.
      EXPECT_GE(shown.secsTo(after), 0) << where;
      // Truncation to minutes can put the shown time up to 59 s before `before`: e.g. before
      // 10:15:42 shows 10:15, and secsTo gives 42, which is within 60.
      EXPECT_LE(shown.secsTo(before), 0 + 60) << where;
      EXPECT_TRUE(form.Panel_Info->isEnabledTo(nullptr)) << where;
    }
  }
  EXPECT_TRUE(dialogs.questions().empty());
}

// Leaving the loaded .zel file asks the same warning twice; the table shows that the file is kept
// exactly when the second answer is OK, whatever the first answer was.
TEST_F(Selection, LeavingAReaderDeviceFileAsksTwiceAndTheSecondAnswerDecides) {
  put(S("qir3_0160.zel"), SampleKind::Zel160M);
  put(S("b.dmx"), SampleKind::Dmx160B);
  struct Case {
    DialogButton lost;
    DialogButton gained;
    bool kept;
  };
  const Case cases[] = {{DialogButton::Ok, DialogButton::Ok, true},
                        {DialogButton::Ok, DialogButton::Cancel, false},
                        {DialogButton::Cancel, DialogButton::Ok, true},
                        {DialogButton::Cancel, DialogButton::Cancel, false}};
  for (const Case& c : cases) {
    // A new window for each case, so every case starts from a fresh selection of the .zel file.
    TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
    click(S("qir3_0160.zel"));
    ASSERT_EQ(form.TypeName, S("ОНК-160М"));
    ASSERT_TRUE(form.Panel_Info->isEnabledTo(nullptr));
    // Stands in for unsaved input; when the file is kept, the text must survive the click.
    form.Edit_CO_FIO->setText(S("Сидоров С.С."));  // what the operator typed
    const std::size_t before = questionCount();
    // Both answers are queued before the click and are taken in order by the two questions it
    // raises.
    dialogs.answerMessage(c.lost);
    dialogs.answerMessage(c.gained);
    click(S("b.dmx"));
    // Exactly two questions for each switch, whichever way they are answered.
    ASSERT_EQ(questionCount(), before + 2);
    for (std::size_t i = before; i < questionCount(); ++i) {
      const auto& q = dialogs.questions()[i].message;
      EXPECT_EQ(q.caption, S("Внимание"));
      EXPECT_EQ(q.text, S("Сохраните данные КИР-3!\nДля записи данных нажмите кнопку \"Ок\".\n\n"
                          "Для продолжения нажмите кнопку \"Отмена\". \nДанные будут потеряны."));
      EXPECT_EQ(q.icon, zel::platform::MessageIcon::Warning);
      EXPECT_EQ(q.buttons, zel::platform::MessageButtons::OkCancel);
    }
    EXPECT_EQ(selectedCaption(), S("b.dmx"));  // the list shows the new item either way
    if (c.kept) {
      EXPECT_EQ(form.TypeName, S("ОНК-160М"));
      EXPECT_EQ(form.CurrentFile(), S("C:\\Data\\qir3_0160.zel"));
      EXPECT_EQ(form.Edit_CO_FIO->text(), S("Сидоров С.С."));
      EXPECT_TRUE(form.Panel_Info->isEnabledTo(nullptr));
    } else {
      EXPECT_EQ(form.TypeName, S("ОНК-160Б"));
      EXPECT_EQ(form.CurrentFile(), S("C:\\Data\\b.dmx"));
      EXPECT_FALSE(form.Panel_Info->isEnabledTo(nullptr));
    }
  }
}

// Clicking a folder entry clears the type, the badges and the name label, but the current file,
// its selector 4 and the enabled panel stay from z.zel.
TEST_F(Selection, AFolderClearsTheViewButKeepsTheFileAndThePanel) {
  put(S("z.zel"), SampleKind::Zel160C);
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  click(S("z.zel"));
  ASSERT_EQ(form.TypeName, S("ОНК-160С"));
  for (const char* item : {"Sub", ".."}) {
    click(S(item));
    EXPECT_TRUE(form.TypeName.isEmpty()) << item;
    EXPECT_TRUE(litBadges().empty()) << item;
    EXPECT_EQ(form.Label_FileName->text(), S("Файл не выбран")) << item;
    EXPECT_TRUE(form.Panel_Info->isEnabledTo(nullptr)) << item;
    EXPECT_EQ(form.CurrentFile(), S("C:\\Data\\z.zel")) << item;
    EXPECT_EQ(form.RecorderFormat(), 4) << item;
  }
}

// ---- the Open command

TEST_F(Selection, OpenReadsTheFileAsTheFilterEntryLeftChosen) {
  put(S("a.bin"), SampleKind::Bin140Win);
  put(S("q.zel"), SampleKind::Zel160M);
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  // Selecting q.zel enables the panel, so each Open case can show that the panel gets disabled.
  click(S("q.zel"));
  ASSERT_TRUE(form.Panel_Info->isEnabledTo(nullptr));

  struct Case {
    const char* name;
    int entry;  // 0: cancelled
    const char* typeName;
  };
  // Entry 7 on a .bin sets selector 7 but reads nothing, so the type stays empty; entry 2 loads
  // ОНК-140; after a cancel the selector is still 7, the preselected entry, while the previous
  // type text stays.
  const Case cases[] = {{"DMX entry left on a .bin", 7, ""}, {"WIN entry", 2, "ОНК-140"}, {"cancelled", 0, "ОНК-140"}};
  for (const Case& c : cases) {
    // Re-enabled on each pass, so every case proves on its own that Open disables the panel.
    form.Panel_Info->setEnabled(true);
    const std::size_t before = questionCount();
    if (c.entry != 0) {
      // The scripted answer is accepted, with a native path and the filter entry; the cancelled
      // case queues no answer and expects the dialog to end as cancelled.
      dialogs.answerFile({true, native(S("C:\\Data\\a.bin")), c.entry});
    }
    QTest::mouseClick(form.SpeedButton_Open, Qt::LeftButton);
    ASSERT_EQ(questionCount(), before + 1) << c.name;
    const auto& asked = dialogs.questions().back();
    EXPECT_EQ(asked.kind, zel::platform::ScriptedDialogs::Kind::Open);
    EXPECT_EQ(asked.file.title, S("Открыть файл данных РП ОНК-140, ОНК-160"));
    // Entry 7 is preselected every time, even after the previous case chose entry 2.
    EXPECT_EQ(asked.file.filterIndex, 7) << c.name;  // the DMX entry is preselected
    EXPECT_EQ(asked.file.initialDir, S("Файлы"));
    // 15 separators split the filter string into 16 fields.
    EXPECT_EQ(asked.file.filter.count(u'|'), 15);
    EXPECT_FALSE(form.SpeedButton_Open->isChecked()) << c.name;
    EXPECT_FALSE(form.Panel_Info->isEnabledTo(nullptr)) << c.name;
    EXPECT_EQ(form.BusyFlag, 0) << c.name;
    EXPECT_EQ(form.RecorderFormat(), c.entry == 0 ? 7 : c.entry) << c.name;
    EXPECT_EQ(form.TypeName, S(c.typeName)) << c.name;
    if (c.entry != 0) {
      EXPECT_EQ(form.CurrentFile(), S("C:\\Data\\a.bin")) << c.name;
      EXPECT_EQ(form.Label_FileName->text(), S("a.bin")) << c.name;
    }
  }
  // The dialog is shown on the current file, in native form.
  EXPECT_EQ(dialogs.questions().back().file.fileName, native(S("C:\\Data\\a.bin")));
}

TEST_F(Selection, OpenDoesNothingWhileBusy) {
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  // With BusyFlag nonzero the handler, called directly, shows no dialog; it only unchecks the
  // button and disables the panel, and it leaves the selector and the flag as they were.
  form.BusyFlag = 1;
  form.RecorderFormat() = 3;
  form.Panel_Info->setEnabled(true);
  form.SpeedButton_Open->setChecked(true);
  form.SpeedButton_OpenClick();
  EXPECT_TRUE(dialogs.questions().empty());
  EXPECT_FALSE(form.SpeedButton_Open->isChecked());
  EXPECT_FALSE(form.Panel_Info->isEnabledTo(nullptr));
  EXPECT_EQ(form.RecorderFormat(), 3);
  EXPECT_EQ(form.BusyFlag, 1);
}

TEST_F(Selection, BlockChecksumIsReadFromTheFileByItsDriveLetterPath) {
  // A 64-byte file, all zero except the bytes set below.
  QByteArray bytes(64, '\0');
  bytes[10] = char(0x10);
  bytes[11] = char(0x20);
  bytes[12] = char(0xCF);  // 0x10 + 0x20 + 0xCF = 0xFF
  bytes[62] = char(0xFF);
  writeFile(S("C:\\Data\\p.qir"), bytes);
  TForm_LMX_Main& form = makeWindow(S("C:\\Data"));
  struct Case {
    const char* path;
    int offset;
    int length;
    bool bad;
  };
  // Offset 10 with length 3 sums to 0xFF and is good; length 4 adds the zero at byte 13 and is
  // still good; offset 11 sums to 0x20+0xCF+0 = 0xEF and is bad; 62+8 runs past byte 63, the bytes
  // beyond read as zero, and the sum stays 0xFF; a missing file counts as bad.
  const Case cases[] = {{"C:\\Data\\p.qir", 10, 3, false},
                        {"C:\\Data\\p.qir", 10, 4, false},
                        {"C:\\Data\\p.qir", 11, 3, true},
                        {"C:\\Data\\p.qir", 62, 8, false},  // beyond the end: zero
                        {"C:\\Data\\gone.qir", 10, 3, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(form.IsBlockChecksumBad(S(c.path), c.offset, c.length), c.bad) << c.path << " " << c.offset;
  }
}

// ---- the type-choice dialog

TEST_F(Selection, TypeChoiceDialogLayout) {
  TForm_LMX_Main& form = makeWindow();
  // Constructing the dialog sets the global Form_SelOHK, and deleting it at the end resets the
  // pointer to null.
  auto* dialog = new TForm_SelOHK(&form);
  EXPECT_EQ(Form_SelOHK, dialog);
  EXPECT_EQ(dialog->windowTitle(), S("Выбор типа ограничителя"));
  EXPECT_EQ(dialog->size(), QSize(479, 164));
  EXPECT_EQ(dialog->Label_Heading->text(), S("Тип ОНК не определен! Укажите тип ОНК."));
  EXPECT_TRUE(dialog->Label_Heading->font().bold());
  EXPECT_EQ(dialog->Button_Ok->text(), S("ВЫБРАТЬ"));
  EXPECT_EQ(dialog->Button_Cancel->text(), S("Отмена"));
  EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
  // Shown so that the layout gives the badges real positions before their x values are compared.
  dialog->show();
  const char* captions[] = {"140К", "140М", "160Б", "160М", "160С"};
  int left = -1;
  for (std::size_t i = 0; i < kLimiterBadgeCount; ++i) {
    // Each label sits in a BadgeShape parent, which holds the fill and border colours checked
    // below.
    QLabel* label = TypeChoiceAnswer::label(*dialog, LimiterBadge(i));
    auto* shape = qobject_cast<zel::app::BadgeShape*>(label->parentWidget());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(label->text(), S(captions[i]));
    EXPECT_EQ(label->font().family(), S("Arial Black"));
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(shape->size(), QSize(80, 48));
    // left starts at -1, so a first badge at x 0 still passes the left-to-right check.
    EXPECT_GT(shape->x(), left);  // left to right
    left = shape->x();
    EXPECT_EQ(label->palette().color(QPalette::WindowText).rgb(), kGreyLabel);
    // An unmarked badge has a grey fill 0x80 and pen 0xC0; a marked one turns to a white fill and
    // black pen (see TypeChoiceTakesClicksOnTheLabelsOnly).
    EXPECT_EQ(shape->brushColor().rgb(), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(shape->penColor().rgb(), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(dialog->Tag(LimiterBadge(i)), 0);
  }
  delete dialog;
  EXPECT_EQ(Form_SelOHK, nullptr);
}

TEST_F(Selection, TypeChoiceMarksOneBadgeAndOkSetsItsFormat) {
  TForm_LMX_Main& form = makeWindow();
  using B = LimiterBadge;
  struct Case {
    std::vector<B> marks;
    int selector;
    int marked;  // -1: none
  };
  // Marks are applied in order and one badge ends marked: K140 then B160 leaves B160 (index 2,
  // selector 6); C160 marked twice stays marked; OK with no mark keeps selector 1 but still sets
  // TypeChosen.
  const Case cases[] = {{{}, 1, -1},       {{B::K140}, 2, 0}, {{B::M140}, 3, 1},          {{B::B160}, 6, 2},
                        {{B::M160}, 5, 3}, {{B::C160}, 4, 4}, {{B::K140, B::B160}, 6, 2}, {{B::C160, B::C160}, 4, 4}};
  for (const Case& c : cases) {
    form.RecorderFormat() = 1;
    form.TypeChosen = false;
    TypeChoiceAnswer answer(c.marks, Close::Ok);
    (new TForm_SelOHK(&form))->exec();
    ASSERT_TRUE(answer.shown());
    EXPECT_EQ(form.RecorderFormat(), c.selector) << c.marked;
    EXPECT_TRUE(form.TypeChosen) << c.marked;
    for (int i = 0; i < int(kLimiterBadgeCount); ++i) {
      // Tags and colours are those the answer recorded from the dialog as it closed, since the
      // dialog itself is already freed.
      EXPECT_EQ(answer.tags()[std::size_t(i)], i == c.marked ? 1 : 0) << c.marked << " badge " << i;
      EXPECT_EQ(answer.labelColours()[std::size_t(i)], i == c.marked ? kLitLabel : kGreyLabel) << c.marked;
    }
    EXPECT_EQ(Form_SelOHK, nullptr);
  }
}

TEST_F(Selection, TypeChoiceTakesClicksOnTheLabelsOnly) {
  TForm_LMX_Main& form = makeWindow();
  auto* dialog = new TForm_SelOHK(&form);
  dialog->show();
  QLabel* label = dialog->Label_160B;
  auto* shape = qobject_cast<zel::app::BadgeShape*>(label->parentWidget());
  // Point (4, 4) of the shape lies outside the label, so the click below lands on the shape alone.
  ASSERT_FALSE(label->geometry().contains(QPoint(4, 4)));
  QTest::mouseClick(shape, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(dialog->Tag(LimiterBadge::B160), 0);
  EXPECT_EQ(shape->brushColor().rgb(), qRgb(0x80, 0x80, 0x80));
  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_EQ(dialog->Tag(LimiterBadge::B160), 1);
  EXPECT_EQ(shape->brushColor().rgb(), qRgb(255, 255, 255));
  EXPECT_EQ(shape->penColor().rgb(), qRgb(0, 0, 0));
  delete dialog;
}

TEST_F(Selection, AssistiveToolsReadTheTypeBadgesAsRadioButtons) {
  TForm_LMX_Main& form = makeWindow();
  // Held in a QPointer, so the pointer turns null if the dialog is destroyed.
  QPointer<TForm_SelOHK> dialog = new TForm_SelOHK(&form);
  const std::pair<zel::app::ChoiceLabel*, const char*> badges[] = {{dialog->Label_140K, "140К"},
                                                                   {dialog->Label_140M, "140М"},
                                                                   {dialog->Label_160B, "160Б"},
                                                                   {dialog->Label_160M, "160М"},
                                                                   {dialog->Label_160C, "160С"}};
  // Which badges a tool reads as checked.
  const auto checked = [&] {
    QString marks;
    for (const auto& [label, caption] : badges) {
      if (QAccessible::queryAccessibleInterface(label)->state().checked) marks += S(caption);
    }
    return marks;
  };
  for (const auto& [label, caption] : badges) {
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(access, nullptr) << caption;
    EXPECT_EQ(access->role(), QAccessible::RadioButton) << caption;
    EXPECT_EQ(access->text(QAccessible::Name), S(caption));
    EXPECT_TRUE(access->state().checkable) << caption;
  }
  EXPECT_EQ(checked(), QString());

  // The tool's press action marks a badge as a click does; a click moves the mark.
  QAccessibleActionInterface* press = QAccessible::queryAccessibleInterface(dialog->Label_160B)->actionInterface();
  ASSERT_NE(press, nullptr);
  // The press action goes through the accessibility interface and must mark 160Б just as a mouse
  // click does.
  press->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(dialog->Tag(LimiterBadge::B160), 1);
  EXPECT_EQ(checked(), S("160Б"));
  QTest::mouseClick(dialog->Label_160C, Qt::LeftButton);
  // Clicking 160С moves the check, so only one badge is ever read as checked.
  EXPECT_EQ(checked(), S("160С"));
  delete dialog;
}

TEST_F(Selection, TypeChoiceIsMadeFromTheKeyboardWithAVisibleFocus) {
  TForm_LMX_Main& form = makeWindow();
  form.RecorderFormat() = 1;
  QPointer<TForm_SelOHK> dialog = new TForm_SelOHK(&form);
  dialog->show();
  dialog->activateWindow();
  // The dialog must be the active window for key events and focus to reach it; the ASSERT stops
  // the test if it never becomes active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));

  // Tab walks the badges left to right, then OK and Cancel.
  const std::vector<QWidget*> order = {dialog->Label_140K, dialog->Label_140M, dialog->Label_160B,   dialog->Label_160M,
                                       dialog->Label_160C, dialog->Button_Ok,  dialog->Button_Cancel};
  EXPECT_EQ(QApplication::focusWidget(), order.front());
  for (std::size_t i = 1; i < order.size(); ++i) {
    // Each Tab is sent to whichever widget holds the focus at that moment.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
  }

  // The badge with the focus looks different from itself without it.
  auto* shape = qobject_cast<zel::app::BadgeShape*>(dialog->Label_160B->parentWidget());
  ASSERT_NE(shape, nullptr);
  // Grabbed before the badge takes the focus, so the two images differ only in how the focus is
  // shown.
  const QImage unfocused = shape->grab().toImage();
  dialog->Label_160B->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(shape->showsFocus());
  EXPECT_NE(shape->grab().toImage(), unfocused);

  // Space marks the badge with the focus, Enter moves the mark, OK pressed by Space confirms.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_EQ(dialog->Tag(LimiterBadge::B160), 1);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(dialog->Label_160B)->state().checked);
  dialog->Label_160C->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(dialog->Tag(LimiterBadge::B160), 0);
  EXPECT_EQ(dialog->Tag(LimiterBadge::C160), 1);
  EXPECT_TRUE(dialog->isVisible()) << "Enter on a badge marks it and does not confirm";
  dialog->Button_Ok->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  // Space on OK confirms the 160С mark, giving selector 4, the same as marking C160 in
  // TypeChoiceMarksOneBadgeAndOkSetsItsFormat.
  EXPECT_EQ(form.RecorderFormat(), 4);
  EXPECT_TRUE(form.TypeChosen);
  delete dialog;
}

}  // namespace
