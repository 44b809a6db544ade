// Exceptions that leave an event handler are shown, and the program goes on; so does a write that the
// file-size limit stops.

#include "app/program_entry.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "app/logic/recorder_saver.h"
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

// A file-size limit (ulimit -f) raised SIGXFSZ, which ended the program without a message in the middle of a
// save. Run in a child process, which the limit is set for.
TEST(ProgramEntry, WriteBeyondTheFileSizeLimitFailsAndIsReported) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("big.dmx"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{4096, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto error = zel::app::writeFileAtomically(file, std::vector<std::uint8_t>(100000, 7));
    ::_exit(error && *error == qt_error_string(EFBIG) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(QFile::exists(file));
}

}  // namespace
