// The Qt message box behind the dialog interface: its buttons and what they answer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "platform/dialogs.h"

namespace {

using zel::platform::DialogButton;

class QtMessageBox : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = zel::platform::installDialogProvider(nullptr); }
  void TearDown() override { zel::platform::installDialogProvider(previous_); }

  // Shows a box and presses the button whose text is `press`; an empty text presses Escape.
  DialogButton ask(zel::platform::MessageButtons buttons, const QString& press) {
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      icon = box->icon();
      for (QAbstractButton* button : box->buttons()) texts.append(button->text());
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == press) return button->click();
      }
      QTest::keyClick(box, Qt::Key_Escape);
    });
    return zel::platform::messageBox(nullptr, QStringLiteral("Внимание"), QStringLiteral("text"),
                                     zel::platform::MessageIcon::Warning, buttons);
  }

  QStringList texts;
  QMessageBox::Icon icon = QMessageBox::NoIcon;

 private:
  zel::platform::DialogProvider* previous_ = nullptr;
};

TEST_F(QtMessageBox, OkAndCancelAnswerAsTheyRead) {
  EXPECT_EQ(ask(zel::platform::MessageButtons::OkCancel, QStringLiteral("ОК")), DialogButton::Ok);
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(ask(zel::platform::MessageButtons::OkCancel, QStringLiteral("Отмена")), DialogButton::Cancel);
  EXPECT_EQ(ask(zel::platform::MessageButtons::OkCancel, QString()), DialogButton::Cancel);
  texts.sort();
  texts.removeDuplicates();
  EXPECT_EQ(texts, (QStringList{QStringLiteral("ОК"), QStringLiteral("Отмена")}));
}

TEST_F(QtMessageBox, OkOnlyBoxAnswersOkEvenWhenEscaped) {
  EXPECT_EQ(ask(zel::platform::MessageButtons::Ok, QString()), DialogButton::Ok);
  EXPECT_EQ(texts, QStringList{QStringLiteral("ОК")});
}

}  // namespace
