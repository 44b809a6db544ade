/*
 * Tests the platform dialog layer: turning Windows-style "description|pattern" filter strings into
 * Qt name-filter entries, the ScriptedDialogs provider that answers questions from a queue and
 * records each one, and the open and save helpers that copy an accepted answer into a
 * FileDialogState. While a ScriptedDialogs object lives, dialogs() returns it, so messageBox and
 * executeOpenDialog/executeSaveDialog reach it. The provider it replaced comes back when it goes
 * out of scope.
 */
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include "platform/scripted_dialogs.h"

namespace zel::platform {
namespace {

// Descriptions and patterns alternate between '|' separators, and each pair becomes "description
// (patterns)" with ';' turned into a space. A string with no pattern, or an empty one, gives no
// entries.
TEST(QtNameFilters, TurnsTheWindowsFilterIntoQtEntries) {
  struct Case {
    QString windows;
    QStringList qt;
  };
  const Case cases[] = {
      {QStringLiteral("Данные РП ОНК-140 (DOS)|*.bin|Данные РП (формат DMX)|*.dmx"),
       {QStringLiteral("Данные РП ОНК-140 (DOS) (*.bin)"), QStringLiteral("Данные РП (формат DMX) (*.dmx)")}},
      {QStringLiteral("Recorder files|*.sai;*.qir"), {QStringLiteral("Recorder files (*.sai *.qir)")}},
      {QStringLiteral("no pattern"), {}},
      {QString(), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(qtNameFilters(c.windows), c.qt) << c.windows.toStdString();
}

TEST(ScriptedDialogs, AnswersAndRecordsMessageBoxes) {
  ScriptedDialogs script;
  // One answer is queued, and the first messageBox call consumes it.
  script.answerMessage(DialogButton::Ok);
  EXPECT_EQ(messageBox(nullptr, QStringLiteral("Внимание"), QStringLiteral("text"), MessageIcon::Warning,
                       MessageButtons::OkCancel),
            DialogButton::Ok);
  // Nothing queued: the question is still recorded and answered Cancel.
  EXPECT_EQ(messageBox(nullptr, QStringLiteral("Ошибка"), QStringLiteral("second"), MessageIcon::Error),
            DialogButton::Cancel);
  // Both calls are recorded, although only the first had a queued answer.
  ASSERT_EQ(script.questions().size(), 2u);
  const MessageRequest& first = script.questions()[0].message;
  EXPECT_EQ(first.caption, QStringLiteral("Внимание"));
  EXPECT_EQ(first.icon, MessageIcon::Warning);
  EXPECT_EQ(first.buttons, MessageButtons::OkCancel);
  EXPECT_EQ(script.questions()[1].message.text, QStringLiteral("second"));
}

TEST(ScriptedDialogs, RestoresTheProviderItReplaced) {
  // Compared by address, because ScriptedDialogs is itself the DialogProvider that dialogs() hands
  // out while it exists.
  DialogProvider* const before = &dialogs();
  {
    ScriptedDialogs script;
    EXPECT_EQ(&dialogs(), &script);
  }
  EXPECT_EQ(&dialogs(), before);
}

class FileDialogExecute : public ::testing::Test {
 protected:
  // filterIndex 2 selects the second entry, "B|*.b", since entries count from 1.
  FileDialogState state{QStringLiteral("Открыть"), QStringLiteral("A|*.a|B|*.b"), 2,
                        QStringLiteral("Файлы"),   QStringLiteral("old.b"),       QStringLiteral("bin")};
  ScriptedDialogs script;
};

TEST_F(FileDialogExecute, AcceptedDialogStoresFileAndFilterEntry) {
  // answerFile takes the accepted flag, the chosen path and the chosen filter index.
  script.answerFile({true, QStringLiteral("/data/new.a"), 1});
  EXPECT_TRUE(executeOpenDialog(nullptr, state));
  EXPECT_EQ(state.fileName, QStringLiteral("/data/new.a"));
  EXPECT_EQ(state.filterIndex, 1);
  ASSERT_EQ(script.questions().size(), 1u);
  EXPECT_EQ(script.questions()[0].kind, ScriptedDialogs::Kind::Open);
  // The question records what the dialog was opened with, the old index 2 and the initial
  // directory, not the answer.
  EXPECT_EQ(script.questions()[0].file.filterIndex, 2);
  EXPECT_EQ(script.questions()[0].file.initialDir, QStringLiteral("Файлы"));
}

TEST_F(FileDialogExecute, CancelledDialogLeavesTheStateAsItWas) {
  // The refused answer still carries a path and an index, so the test can show that they are
  // discarded.
  script.answerFile({false, QStringLiteral("/data/ignored.a"), 1});
  EXPECT_FALSE(executeSaveDialog(nullptr, state));
  EXPECT_EQ(state.fileName, QStringLiteral("old.b"));
  EXPECT_EQ(state.filterIndex, 2);
  EXPECT_EQ(script.questions()[0].kind, ScriptedDialogs::Kind::Save);
}

TEST(FilterExtension, IsTheFirstPatternsExtensionOfTheEntry) {
  const QString filter = QStringLiteral("Формат РП DORMEX|*.dmx|Формат РП ОНК-160М|*.qir;*.QIR|Все|*.*");
  struct Case {
    int index;
    const char* extension;
  };
  // Index 2 with "*.qir;*.QIR" gives its first pattern's "qir". "*.*" at index 3 gives nothing,
  // and the out-of-range indexes 4 and 0 give empty.
  const Case cases[] = {{1, "dmx"}, {2, "qir"}, {3, ""}, {4, ""}, {0, ""}};
  for (const Case& c : cases) EXPECT_EQ(filterExtension(filter, c.index), QLatin1String(c.extension)) << c.index;
}

TEST(WithExtension, AppendsTheExtensionUnlessTheNameEndsWithIt) {
  struct Case {
    const char* name;
    const char* extension;
    const char* result;
  };
  // Case is ignored ("a.DMX" is kept), and a dot must precede the extension ("admx" gains ".dmx").
  // An empty extension leaves the name alone.
  const Case cases[] = {
      // Dots inside the name are no extension of ours.
      {"/w/ТПБ-40.1 42588 18.10.2026 17-43", "dmx", "/w/ТПБ-40.1 42588 18.10.2026 17-43.dmx"},
      {"/w/a.dmx", "dmx", "/w/a.dmx"},
      {"/w/a.DMX", "dmx", "/w/a.DMX"},
      {"/w/a.dmx", "qir", "/w/a.dmx.qir"},
      {"/w/admx", "dmx", "/w/admx.dmx"},
      {"/w/a", "", "/w/a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(withExtension(QString::fromUtf8(c.name), QLatin1String(c.extension)), QString::fromUtf8(c.result))
        << c.name;
  }
}

TEST_F(FileDialogExecute, SavedNameGetsTheChosenEntrysExtension) {
  // The two answers are consumed in order by the two saves. The name without an extension gains
  // ".b" from entry 2, while "new.B" already ends in it, ignoring case.
  script.answerFile({true, QStringLiteral("/data/КС 12.10.2026 14-05"), 2});
  script.answerFile({true, QStringLiteral("/data/new.B"), 2});
  EXPECT_TRUE(executeSaveDialog(nullptr, state));
  EXPECT_EQ(state.fileName, QStringLiteral("/data/КС 12.10.2026 14-05.b"));
  EXPECT_TRUE(executeSaveDialog(nullptr, state));
  EXPECT_EQ(state.fileName, QStringLiteral("/data/new.B"));
}

}  // namespace
}  // namespace zel::platform
