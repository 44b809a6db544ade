// The identification edits limit what the user types, never what the program sets.

#include <QtTest/QTest>

#include "app/widgets/typed_length_validator.h"
#include "main_window_fixture.h"

namespace {

using TypedLength = ProgramFolder;

// Returns the limit of the edit's TypedLengthValidator, or -1 when the edit has some other
// validator or none, so a missing validator fails the comparison instead of crashing.
int typedLimit(const QLineEdit* edit) {
  const auto* validator = qobject_cast<const zel::app::TypedLengthValidator*>(edit->validator());
  return validator != nullptr ? validator->maximum() : -1;
}

TEST_F(TypedLength, EveryIdentificationEditHasItsLimit) {
  struct Case {
    const char* edit;
    int maximum;
  };
  // Limits are keyed by object name; for example, Edit_O_KN lets the user type at most 7
  // characters.
  const Case cases[] = {{"Edit_O_Marka", 14}, {"Edit_O_ZN", 7},       {"Edit_O_KN", 7},         {"Edit_K_Marka", 19},
                        {"Edit_K_ZN", 19},    {"Edit_K_God", 4},      {"Edit_K_RN", 19},        {"Edit_K_A", 2},
                        {"Edit_K_Izg", 149},  {"Edit_K_Vlad", 149},   {"Edit_CO_Org", 149},     {"Edit_CO_FIO", 49},
                        {"Edit_CO_NUd", 19},  {"Edit_CO_DateUd", 10}, {"Edit_CO_DataSchit", 16}};
  const TForm_LMX_Main& form = makeWindow();
  for (const Case& c : cases) {
    const auto* edit = form.Panel_Info->findChild<QLineEdit*>(QLatin1String(c.edit));
    ASSERT_NE(edit, nullptr) << c.edit;
    EXPECT_EQ(typedLimit(edit), c.maximum) << c.edit;
    EXPECT_EQ(edit->maxLength(), 32767) << c.edit;  // Qt's own limit would cut texts the program sets
  }
  // The panel must hold exactly these 15 edits, so an edit added without an entry in the table
  // above fails here.
  EXPECT_EQ(form.Panel_Info->findChildren<QLineEdit*>().size(), 15);
}

TEST_F(TypedLength, TypingStopsAtTheLimitButSetTextsStayWhole) {
  TForm_LMX_Main& form = makeWindow();
  form.Panel_Info->setEnabled(true);
  QLineEdit& kn = *form.Edit_O_KN;
  // Nine digits are typed into an edit limited to 7: the last two keystrokes are refused, leaving
  // "1234567".
  QTest::keyClicks(&kn, QStringLiteral("123456789"));
  EXPECT_EQ(kn.text(), QStringLiteral("1234567"));

  // An eight-character text, one over the limit of 7, stays whole because maxLength is 32767 and
  // the validator judges only typing.
  kn.setText(QStringLiteral("03.15.09"));
  EXPECT_EQ(kn.text(), QStringLiteral("03.15.09"));
  kn.end(false);
  // At 8 characters typing is refused; after Backspace the text has 7, exactly the limit, so the
  // "9" is refused as well.
  QTest::keyClicks(&kn, QStringLiteral("x"));
  EXPECT_EQ(kn.text(), QStringLiteral("03.15.09"));
  QTest::keyClick(&kn, Qt::Key_Backspace);
  EXPECT_EQ(kn.text(), QStringLiteral("03.15.0"));
  QTest::keyClicks(&kn, QStringLiteral("9"));
  EXPECT_EQ(kn.text(), QStringLiteral("03.15.0"));
}

TEST_F(TypedLength, ProgramTextLongerThanTheLimitIsReadBackWhole) {
  TForm_LMX_Main& form = makeWindow();
  form.Panel_Info->setEnabled(true);
  // Edit_K_A allows 2 typed characters, yet a four-character program text reads back unchanged.
  form.Edit_K_A->setText(QStringLiteral("A200"));
  EXPECT_EQ(form.Edit_K_A->text(), QStringLiteral("A200"));
  // Typing over the whole selection replaces it, and the one-character result is within the limit,
  // so it is accepted.
  form.Edit_K_A->selectAll();
  QTest::keyClicks(form.Edit_K_A, QStringLiteral("A"));
  EXPECT_EQ(form.Edit_K_A->text(), QStringLiteral("A"));
}

}  // namespace
