// Exceptions that leave an event handler are shown, and the program goes on.

#include "app/program_entry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <stdexcept>

#include "platform/scripted_dialogs.h"

namespace {

class Throwing : public QObject {
 public:
  explicit Throwing(bool standard) : standard_(standard) {}
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    if (standard_) throw std::runtime_error("Ошибка чтения");
    throw 42;
  }

 private:
  bool standard_;
};

TEST(ProgramEntry, ApplicationCarriesTheTitle) {
  EXPECT_EQ(QCoreApplication::applicationName(),
            QStringLiteral("Lumatrex - Контроль регистраторов параметров ОНК-140 и ОНК-160"));
}

TEST(ProgramEntry, ExceptionFromAnEventHandlerIsShownWithTheApplicationTitle) {
  struct Case {
    bool standard;
    QString text;
  };
  const Case cases[] = {{true, QStringLiteral("Ошибка чтения")}, {false, QString()}};
  for (const Case& c : cases) {
    zel::platform::ScriptedDialogs script;
    Throwing receiver(c.standard);
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &event));
    ASSERT_EQ(script.questions().size(), 1u);
    const auto& shown = script.questions()[0].message;
    EXPECT_EQ(shown.caption, QStringLiteral("Lumatrex - Контроль регистраторов параметров ОНК-140 и ОНК-160"));
    EXPECT_EQ(shown.text, c.text);
    EXPECT_EQ(shown.icon, zel::platform::MessageIcon::Error);
  }
}

}  // namespace
