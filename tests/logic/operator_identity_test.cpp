// The operator's identity in "user.ini" and the diagnosis date.

#include "app/logic/operator_identity.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/ansi_text.h"

namespace zel::app {
namespace {

// Each test gets its own temporary folder holding user.ini. Text is written through toAnsi, so the
// file holds Windows-1251 bytes as the code under test expects.
class OperatorIdentityFile : public ::testing::Test {
 protected:
  QString userIni() const { return folder_.filePath(QStringLiteral("user.ini")); }
  QByteArray read() const {
    QFile in(userIni());
    // A missing file reads as an empty array rather than failing the test.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }
  void write(const QString& text) const {
    QFile out(userIni());
    // An ASSERT inside this helper returns only from the helper, so a caller that needs the file
    // must check for failure itself.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(platform::toAnsi(text));
  }

  QTemporaryDir folder_;
};

// The existing section is kept and the identity section is appended after it. Its four keys are
// written in a fixed order with CRLF endings, and an empty value is still written as "key=". The
// date key's text must match the reader's letter for letter.
TEST_F(OperatorIdentityFile, FourKeysInOrderEmptyTextsIncludedOtherSectionsKept) {
  write(QStringLiteral("[Другое]\r\nКлюч=1\r\n"));
  EXPECT_TRUE(writeOperatorIdentity(folder_.path(),
                                    {QStringLiteral("ООО \"Кран\""), QString(), QStringLiteral("12/34"), QString()}));
  EXPECT_EQ(read(),
            platform::toAnsi(QStringLiteral("[Другое]\r\nКлюч=1\r\n[Идентификация]\r\nОрганизация=ООО \"Кран\"\r\n"
                                            "Оператор=\r\nНомер удостоверения=12/34\r\nДата удостоврения=\r\n")));
}

TEST_F(OperatorIdentityFile, MissingKeysGiveTheirDefaults) {
  const OperatorIdentity none = readOperatorIdentity(folder_.path());
  EXPECT_EQ(none.organisation, QStringLiteral("ООО \"Сервисная организация\""));
  EXPECT_EQ(none.operatorName, QStringLiteral("Фамилия И.О."));
  EXPECT_EQ(none.certificateNo, QStringLiteral("00/00"));
  EXPECT_EQ(none.certificateDate, QStringLiteral("00.00.0000"));

  // Section and key names are matched without regard to case. A key that is present but empty
  // gives an empty value, not its default.
  write(QStringLiteral("[идентификация]\r\nоператор=Иванов И.И.\r\nДата удостоврения=\r\n"));
  const OperatorIdentity some = readOperatorIdentity(folder_.path());
  EXPECT_EQ(some.organisation, QStringLiteral("ООО \"Сервисная организация\""));
  EXPECT_EQ(some.operatorName, QStringLiteral("Иванов И.И."));
  EXPECT_EQ(some.certificateDate, QString());
}

TEST_F(OperatorIdentityFile, FolderThatCannotHoldTheFileIsReported) {
  // A folder that does not exist makes the write return false.
  EXPECT_FALSE(writeOperatorIdentity(folder_.filePath(QStringLiteral("missing")), {}));
}

TEST(DiagnosisDate, DayMonthYearAnd24HourTime) {
  // Seconds are dropped rather than rounded: 14:07:59 shows as 14:07, and midnight shows as 00:00.
  EXPECT_EQ(diagnosisDateText(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 59))), "05.03.2024 14:07");
  EXPECT_EQ(diagnosisDateText(QDateTime(QDate(1999, 12, 31), QTime(0, 0))), "31.12.1999 00:00");
}

}  // namespace
}  // namespace zel::app
