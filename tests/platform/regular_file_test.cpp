// Files the program reads, given a FIFO or a device under their names: read as missing, never waited on.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "platform/file_version.h"
#include "platform/ini_file.h"

namespace zel::platform {
namespace {

using namespace std::chrono_literals;

class NotRegularFiles : public testing::Test {
 protected:
  enum class Kind { Fifo, Device, Folder };

  // `name` in the test folder made a FIFO, a link to a device that never ends, or a folder.
  QString make(const QString& name, Kind kind) {
    const QString path = dir.filePath(name);
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
      case Kind::Fifo: EXPECT_EQ(::mkfifo(native.constData(), 0600), 0); break;
      case Kind::Device: EXPECT_EQ(::symlink("/dev/zero", native.constData()), 0); break;
      case Kind::Folder: EXPECT_TRUE(QDir(dir.path()).mkdir(name)); break;
    }
    return path;
  }

  // Runs `read` on a thread of its own; false when it has not returned within seconds. A reader left
  // waiting on the FIFO `path` is then let go by opening the FIFO's other end.
  static bool returnsPromptly(std::function<void()> read, const QString& path) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([read = std::move(read), done] {
      read();
      done->set_value();
    }).detach();
    if (finished.wait_for(10s) == std::future_status::ready) return true;
    const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
    finished.wait_for(10s);
    return false;
  }

  QTemporaryDir dir;
};

TEST_F(NotRegularFiles, AreNeitherOpenedNorWaitedOn) {
  for (const Kind kind : {Kind::Fifo, Kind::Device, Kind::Folder}) {
    const QString path = make(QStringLiteral("x%1").arg(static_cast<int>(kind)), kind);
    bool opened = true;
    EXPECT_TRUE(returnsPromptly(
        [&opened, path] {
          QFile file(path);
          opened = openRegularFile(file) || file.isOpen();
        },
        path));
    EXPECT_FALSE(opened) << static_cast<int>(kind);
  }
  QFile missing(dir.filePath(QStringLiteral("missing")));
  EXPECT_FALSE(openRegularFile(missing));
}

TEST_F(NotRegularFiles, RegularFilesAreReadAlsoThroughALink) {
  const QString path = dir.filePath(QStringLiteral("Файл.ini"));
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::WriteOnly));
  written.write("[a]\r\nb=c\r\n");
  written.close();
  ASSERT_EQ(::symlink(QFile::encodeName(path).constData(), QFile::encodeName(dir.filePath("link")).constData()), 0);
  for (const QString& name : {path, dir.filePath("link")}) {
    QFile file(name);
    ASSERT_TRUE(openRegularFile(file));
    EXPECT_EQ(file.size(), 10);
    EXPECT_EQ(file.readAll(), QByteArray("[a]\r\nb=c\r\n"));
  }
}

// "ZEL.ini" and "user.ini" read through IniFile, the executable through the version query.
TEST_F(NotRegularFiles, SettingsAndVersionCountAsMissing) {
  for (const Kind kind : {Kind::Fifo, Kind::Device}) {
    const QString ini = make(QStringLiteral("user%1.ini").arg(static_cast<int>(kind)), kind);
    QString read;
    EXPECT_TRUE(returnsPromptly(
        [&read, ini] { read = IniFile(ini).readString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")); },
        ini));
    EXPECT_EQ(read, QStringLiteral("d"));

    const QString executable = make(QStringLiteral("ZEL%1").arg(static_cast<int>(kind)), kind);
    std::uint32_t version = 0;
    EXPECT_TRUE(returnsPromptly([&version, executable] { version = queryFileVersionMS(executable); }, executable));
    EXPECT_EQ(version, kNoFileVersion);
  }
}

}  // namespace
}  // namespace zel::platform
