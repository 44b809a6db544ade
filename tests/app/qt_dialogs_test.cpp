// The Qt message box behind the dialog interface: its buttons and what they answer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "platform/dialogs.h"

namespace {

using zel::platform::DialogButton;

// installDialogProvider(nullptr) removes any provider for the test and returns the previous one,
// which TearDown puts back; the message box then comes from Qt itself.
class QtMessageBox : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = zel::platform::installDialogProvider(nullptr); }
  void TearDown() override { zel::platform::installDialogProvider(previous_); }

  // Shows a box and presses the button whose text is `press`; an empty text presses Escape.
  DialogButton ask(zel::platform::MessageButtons buttons, const QString& press) {
    // The zero timer fires once the box's modal loop runs. It records the icon and the button
    // texts, then clicks the button whose text matches, or presses Escape if none does. The
    // captures by reference stay valid because messageBox returns only after the box closes.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      icon = box->icon();
      // texts grows with every call, so a test making several calls sees each box's buttons
      // appended.
      for (QAbstractButton* button : box->buttons()) texts.append(button->text());
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == press) return button->click();
      }
      QTest::keyClick(box, Qt::Key_Escape);
    });
    return zel::platform::messageBox(nullptr, QStringLiteral("Внимание"), QStringLiteral("text"),
                                     zel::platform::MessageIcon::Warning, buttons);
  }

  // Written by the timer inside ask and read by the tests once ask returns.
  QStringList texts;
  QMessageBox::Icon icon = QMessageBox::NoIcon;

 private:
  zel::platform::DialogProvider* previous_ = nullptr;
};

TEST_F(QtMessageBox, OkAndCancelAnswerAsTheyRead) {
  EXPECT_EQ(ask(zel::platform::MessageButtons::OkCancel, QStringLiteral("ОК")), DialogButton::Ok);
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(ask(zel::platform::MessageButtons::OkCancel, QStringLiteral("Отмена")), DialogButton::Cancel);
  // Escape on an Ok/Cancel box answers Cancel.
  EXPECT_EQ(ask(zel::platform::MessageButtons::OkCancel, QString()), DialogButton::Cancel);
  // Three calls each appended the same two texts, so sorting and removing duplicates leaves one of
  // each.
  texts.sort();
  texts.removeDuplicates();
  EXPECT_EQ(texts, (QStringList{QStringLiteral("ОК"), QStringLiteral("Отмена")}));
}

TEST_F(QtMessageBox, OkOnlyBoxAnswersOkEvenWhenEscaped) {
  // Escape on a box that has only Ok still answers Ok.
  EXPECT_EQ(ask(zel::platform::MessageButtons::Ok, QString()), DialogButton::Ok);
  EXPECT_EQ(texts, QStringList{QStringLiteral("ОК")});
}

// The save dialog of Qt's widgets behind the dialog interface, worked as a user works it.
class QtSaveDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = zel::platform::installDialogProvider(nullptr);
    ASSERT_TRUE(folder.isValid());
    // Every dialog opens in the temporary folder, so saved files land there and are removed with
    // it.
    state.initialDir = folder.path();
  }
  void TearDown() override { zel::platform::installDialogProvider(previous_); }

  // Shows the dialog of `state`, lets `act` work on it, and returns its answer.
  zel::platform::FileDialogAnswer run(const std::function<void(QFileDialog&)>& act) {
    QTimer::singleShot(0, [&] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) act(*dialog);
    });
    return zel::platform::dialogs().saveFile(nullptr, state);
  }

  // Finds the dialog's file-name edit by its Qt object name.
  static QLineEdit& nameEdit(QFileDialog& dialog) { return *dialog.findChild<QLineEdit*>("fileNameEdit"); }

  // Takes the 1-based entry that FileDialogState uses and selects the 0-based combo index.
  // activated is emitted by hand because setCurrentIndex alone does not emit it; activated is
  // emitted for user choices only.
  static void chooseEntry(QFileDialog& dialog, int index) {
    auto* entries = dialog.findChild<QComboBox*>("fileTypeCombo");
    entries->setCurrentIndex(index - 1);
    emit entries->activated(index - 1);
  }

  QString path(const QString& name) const { return folder.path() + QLatin1Char('/') + name; }

  QTemporaryDir folder;
  // Title, filter pairs of "caption|pattern", filter entry 1, an initial folder set in SetUp, a
  // proposed name containing dots, and "bin" as the default extension.
  zel::platform::FileDialogState state{QStringLiteral("Сохранить файл данных РП ОНК-140, ОНК-160"),
                                       QStringLiteral("Формат РП DORMEX|*.dmx|Формат РП ОНК-160Б|*.qir"),
                                       1,
                                       QString(),
                                       QStringLiteral("ТПБ-40.1 42588 18.10.2026 17-43"),
                                       QStringLiteral("bin")};

 private:
  zel::platform::DialogProvider* previous_ = nullptr;
};

TEST_F(QtSaveDialog, OpensInTheFolderSpeaksRussianAndAppendsTheChosenEntrysExtension) {
  QString shownFolder;
  QString nameAfterChoice;
  QStringList buttons;
  const auto answer = run([&](QFileDialog& dialog) {
    shownFolder = dialog.directory().absolutePath();
    for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>("buttonBox")->buttons())
      buttons.append(button->text().remove(QLatin1Char('&')));
    chooseEntry(dialog, 2);
    nameAfterChoice = nameEdit(dialog).text();
    static_cast<QDialog&>(dialog).accept();
  });
  EXPECT_EQ(shownFolder, QDir(folder.path()).absolutePath());
  EXPECT_TRUE(buttons.contains(QStringLiteral("Сохранить"))) << buttons.join(u',').toStdString();
  // The dated name is not taken for one with an extension.
  EXPECT_EQ(nameAfterChoice, QStringLiteral("ТПБ-40.1 42588 18.10.2026 17-43"));
  ASSERT_TRUE(answer.accepted);
  // The accepted name gets ".qir" from entry 2 appended after the dated name, and entry 2 is
  // reported back as filterIndex.
  EXPECT_EQ(answer.fileName, path(QStringLiteral("ТПБ-40.1 42588 18.10.2026 17-43.qir")));
  EXPECT_EQ(answer.filterIndex, 2);
}

// "a.DMX" becomes "a.qir" when entry 2 is chosen, and choosing entry 1 again gives "a.dmx" in
// lower case.
TEST_F(QtSaveDialog, ChoosingAnotherEntrySwapsAnExtensionOfOurs) {
  state.fileName = QStringLiteral("a.DMX");
  QString swapped;
  const auto answer = run([&](QFileDialog& dialog) {
    chooseEntry(dialog, 2);
    swapped = nameEdit(dialog).text();
    chooseEntry(dialog, 1);
    static_cast<QDialog&>(dialog).accept();
  });
  EXPECT_EQ(swapped, QStringLiteral("a.qir"));
  EXPECT_EQ(answer.fileName, path(QStringLiteral("a.dmx")));
}

// The name "a" with entry 1 becomes "a.dmx", which already exists, so accepting asks whether to
// replace it.
TEST_F(QtSaveDialog, ReplaceQuestionNamesTheFileThatWillBeWritten) {
  QFile existing(path(QStringLiteral("a.dmx")));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  state.fileName = QStringLiteral("a");
  QString question;
  const auto answer = run([&](QFileDialog& dialog) {
    // This nested timer fires inside the replace question's modal loop, which accept starts; it
    // records the text and answers No.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      question = box->text();
      box->button(QMessageBox::No)->click();
    });
    static_cast<QDialog&>(dialog).accept();  // answered No: the dialog stays
    // The dialog stayed open after No, so it is rejected, and the answer must be "not accepted".
    dialog.reject();
  });
  EXPECT_TRUE(question.contains(QStringLiteral("a.dmx"))) << question.toStdString();
  EXPECT_TRUE(question.contains(QStringLiteral("существует"))) << question.toStdString();
  EXPECT_FALSE(answer.accepted);
}

}  // namespace
