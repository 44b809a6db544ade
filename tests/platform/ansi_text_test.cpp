/*
 * Checks that fromAnsi and toAnsi convert between Windows-1251 bytes and QString. Every byte must
 * survive a round trip, Cyrillic letters and signs must land on their code-page bytes, and
 * characters outside the code page must become '?'.
 */
#include "platform/ansi_text.h"

#include <gtest/gtest.h>

namespace zel::platform {
namespace {

TEST(AnsiText, EveryByteSurvivesTheRoundTrip) {
  QByteArray all;
  // All 256 byte values are used, and each must become exactly one character and come back
  // unchanged.
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString text = fromAnsi(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(toAnsi(text), all);
}

TEST(AnsiText, CyrillicLettersAndSignsHaveTheirWindows1251Bytes) {
  struct Case {
    unsigned char byte;
    char16_t character;
  };
  // The cases are the ends of the upper- and lower-case Cyrillic ranges, Ё, ё and №, and one ASCII
  // letter.
  const Case cases[] = {{0xC0, u'А'}, {0xDF, u'Я'}, {0xE0, u'а'}, {0xFF, u'я'},
                        {0xA8, u'Ё'}, {0xB8, u'ё'}, {0xB9, u'№'}, {0x41, u'A'}};
  for (const Case& c : cases) {
    const QByteArray byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(fromAnsi(byte), QString(QChar(c.character))) << int(c.byte);
    EXPECT_EQ(toAnsi(QString(QChar(c.character))), byte) << int(c.byte);
  }
}

TEST(AnsiText, CharacterOutsideTheCodePageBecomesAQuestionMarkAsInRecorderFiles) {
  // The CJK character becomes '?', while б keeps its code-page byte 0xE1.
  EXPECT_EQ(toAnsi(QStringLiteral("a漢б")), QByteArray("a?\xE1"));
}

}  // namespace
}  // namespace zel::platform
