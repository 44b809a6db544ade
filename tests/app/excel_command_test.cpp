// The Excel command of the main window: what it refuses, what it reads from a DORMEX file, and reports made
// from a click, one of every limiter type.

#include <sys/stat.h>
#include <QAbstractButton>
#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <variant>

#include "main_window_fixture.h"
#include "platform/main_thread_call.h"
#include "reports/automation/application.h"
#include "reports/core/scrambling.h"
#include "tools/samplegen/sample_files.h"

namespace {

using zel::platform::DialogButton;
using zel::platform::MessageIcon;
using zel::tools::SampleKind;
namespace fs = std::filesystem;

class ExcelCommand : public ProgramFolder {
 protected:
  void SetUp() override {
    ProgramFolder::SetUp();
    // The program folder as the build stages it: descriptions, templates, "VersionRP.ini", the chime.
    QDirIterator staged(QStringLiteral(ZEL_PROGRAM_DIR), QDir::Files);
    while (staged.hasNext()) {
      const QString path = staged.next();
      if (path.endsWith(QLatin1String(".dll")) || path.endsWith(QLatin1String(".xltx")) ||
          path.endsWith(QLatin1String(".ini")) || path.endsWith(QLatin1String(".wav"))) {
        ASSERT_TRUE(QFile::copy(path, file(QFileInfo(path).fileName())));
      }
    }
    zel::automation::Application::instance().setOpener([this](const fs::path& shown) {
      opened << QString::fromStdString(shown.string());
      return true;
    });
  }
  void TearDown() override {
    zel::automation::Application::instance().setOpener(nullptr);
    ProgramFolder::TearDown();
  }

  void writeSample(const QString& name, SampleKind kind) const {
    const auto sample = zel::tools::makeSampleFile(kind, 21);
    writeFile(name, QByteArray(reinterpret_cast<const char*>(sample.bytes.data()), qsizetype(sample.bytes.size())));
  }

  QStringList storedReports() const { return QDir(file(QStringLiteral("Отчеты"))).entryList(QDir::Files, QDir::Name); }

  // Clicks the Excel button with `path` as the current file.
  void click(TForm_LMX_Main& form, const QString& path) {
    form.CurrentFile() = path;
    form.SpeedButton_Excel->click();
  }

  QStringList opened;
};

TEST_F(ExcelCommand, RefusesNoFileAndOtherExtensionsWithTheirMessages) {
  struct Case {
    const char* file;
    const char* status;
    const char* caption;
    const char* text;
    MessageIcon icon;
  };
  const Case cases[] = {
      {"", "Откройте файл для создания отчета!", "Внимание!", "Выберите файл *.dmx или *.bin для создания отчета!",
       MessageIcon::Information},
      {"record.BIN", "Сохраните файл в формате \".dmx\"!", "Ошибка",
       "Ошибка созадния отчета!\nСохраните файл в формате \".dmx\" или \".bin\"!", MessageIcon::Error},
      {"record.sai", "Сохраните файл в формате \".dmx\"!", "Ошибка",
       "Ошибка созадния отчета!\nСохраните файл в формате \".dmx\" или \".bin\"!", MessageIcon::Error},
  };
  TForm_LMX_Main& form = makeWindow();
  for (const Case& c : cases) {
    zel::platform::ScriptedDialogs script;
    click(form, c.file[0] ? file(QString::fromUtf8(c.file)) : QString());
    EXPECT_EQ(form.Label_Status->text(), QString::fromUtf8(c.status)) << c.file;
    ASSERT_EQ(script.questions().size(), 1u) << c.file;
    EXPECT_EQ(script.questions()[0].message.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(script.questions()[0].message.text, QString::fromUtf8(c.text));
    EXPECT_EQ(script.questions()[0].message.icon, c.icon);
    EXPECT_EQ(zel::platform::countedWorkers(), 0) << c.file;
  }
  EXPECT_TRUE(storedReports().isEmpty());
}

TEST_F(ExcelCommand, DormexFileWithoutADescriptionSaysSoInTheStatusLineOnly) {
  TForm_LMX_Main& form = makeWindow();
  for (int line = 0; line < 17; ++line) form.PassportLines[line] = QStringLiteral("old");
  form.Label_Status->setText(QStringLiteral("before"));
  // Ends before the identification: every line empty, no type, no description.
  writeFile(QStringLiteral("short.dmx"), QByteArray(0x42000, 'A'));
  click(form, file(QStringLiteral("short.dmx")));
  for (int line = 0; line < 16; ++line) EXPECT_EQ(form.PassportLines[line], QString()) << line;
  EXPECT_EQ(form.PassportLines[16], QStringLiteral("old"));
  // The description is looked for after the click has returned.
  EXPECT_EQ(form.Label_Status->text(), QStringLiteral("before"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.Label_Status->text() == QStringLiteral("Нет библиотеки."); }, 30000));
  EXPECT_TRUE(form.CGauge_Process->isHidden());
  EXPECT_TRUE(form.SpeedButton_Excel->isChecked());
  EXPECT_TRUE(dialogs.questions().empty());
  EXPECT_TRUE(QTest::qWaitFor([] { return zel::platform::countedWorkers() == 0; }, 30000));

  // A file that cannot be read changes nothing but the status line.
  click(form, file(QStringLiteral("gone.dmx")));
  EXPECT_EQ(form.Label_Status->text(), QStringLiteral("Ошибка доступа к файлу"));
  EXPECT_EQ(zel::platform::countedWorkers(), 0);
  EXPECT_TRUE(storedReports().isEmpty());
}

// A description at the size limit made of half a million empty lines: the click returns at once, and the
// worker reads the description and reports what it finds. The click's time is printed, not asserted.
TEST_F(ExcelCommand, DescriptionAtTheLimitKeepsTheWindowWaitingForNothing) {
  TForm_LMX_Main& form = makeWindow();
  writeSample(QStringLiteral("ОНК-160М.dmx"), SampleKind::Dmx160M);
  const QByteArray first = zel::platform::toAnsi(QStringLiteral("ОНК-160М\tОтчет РП ОНК-160М.xltx\r\n"));
  QByteArray plain = first + QByteArray(1024 * 1024 - first.size(), '\n');
  const auto installed = zel::reports::scrambleDescription(plain.toStdString());
  const std::string& bytes = std::get<std::string>(installed);
  QFile::remove(file(QStringLiteral("tq160M.dll")));
  writeFile(QStringLiteral("tq160M.dll"), QByteArray(bytes.data(), qsizetype(bytes.size())));
  QElapsedTimer clock;
  for (int round = 0; round < 3; ++round) {
    form.Label_Status->clear();
    clock.start();
    click(form, file(QStringLiteral("ОНК-160М.dmx")));
    const qint64 clickMicroseconds = clock.nsecsElapsed() / 1000;
    std::cout << "the window's part of the click: " << clickMicroseconds << " µs\n";
    // Read whole in the worker, which finds the empty line 2 that it ends at.
    const QString failed = QStringLiteral("Отчет не создан: строка описания 2, поле 3: нет поля");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Label_Status->text() == failed; }, 60000))
        << form.Label_Status->text().toStdString();
  }
}

// A close (or the window's end without one) handled in the same turn of the event loop as the click waits for
// the worker that the click started, which then touches nothing of the window. Each round's next window makes
// a report, whose calls would let a worker still running reach the window that is gone (the sanitizers see
// it).
TEST_F(ExcelCommand, ClosingTheWindowRightAfterTheClickWaitsForTheWorker) {
  writeSample(QStringLiteral("ОНК-160М.dmx"), SampleKind::Dmx160M);
  writeSample(QStringLiteral("ОНК-140.bin"), SampleKind::Bin140Win);
  // The settings cannot be stored under a folder's name: the close comes at once, not after a disk write.
  ASSERT_TRUE(QDir(programDir).mkdir(QStringLiteral("ZEL.ini")));
  for (int round = 0; round < 16; ++round) {
    TForm_LMX_Main& form = makeWindow();
    click(form, file(round % 2 == 0 ? QStringLiteral("ОНК-160М.dmx") : QStringLiteral("ОНК-140.bin")));
    // Every other pair of rounds the window goes without a close.
    if (round % 4 < 2) {
      EXPECT_TRUE(form.close());
    }
    window.reset();
    TForm_LMX_Main& next = makeWindow();
    click(next, file(QStringLiteral("ОНК-160М.dmx")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return next.Label_Status->text() == QStringLiteral("Отчет создан."); }, 60000));
    window.reset();
  }
}

TEST_F(ExcelCommand, HostileFilesEndWithTheirMessagesAndNothingWaits) {
  const auto fifo = [this](const QString& name) {
    QFile::remove(file(name));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file(name)).constData(), 0600), 0);
  };
  // Grows `name` (made when missing) to `size` bytes without writing them.
  const auto sparse = [this](const QString& name, qint64 size) { ASSERT_TRUE(QFile::resize(file(name), size)); };
  writeSample(QStringLiteral("ОНК-160С.dmx"), SampleKind::Dmx160C);
  writeSample(QStringLiteral("ОНК-160Б.dmx"), SampleKind::Dmx160B);
  writeSample(QStringLiteral("big.dmx"), SampleKind::Dmx160M);
  sparse(QStringLiteral("big.dmx"), qint64{1} << 30);  // read only as far as a DORMEX file reaches
  fifo(QStringLiteral("fifo.dmx"));
  fifo(QStringLiteral("fifo.bin"));
  fifo(QStringLiteral("tq160C.dll"));
  QFile::remove(file(QStringLiteral("tq140.dll")));
  writeFile(QStringLiteral("tq140.dll"), QByteArray());
  sparse(QStringLiteral("tq140.dll"), 2 * 1024 * 1024);
  fifo(QStringLiteral("Отчет РП ОНК-160Б.xltx"));
  writeSample(QStringLiteral("ОНК-140.dmx"), SampleKind::Dmx140M);
  const struct {
    const char* file;
    const char* status;  // the beginning of the status text the click ends with
  } cases[] = {
      {"fifo.dmx", "Ошибка доступа к файлу"},
      {"fifo.bin", "Ошибка доступа к файлу"},
      {"ОНК-160С.dmx", "Нет библиотеки."},
      {"ОНК-140.dmx", "Описание отчета <folder>/tq140.dll: 2097152 байт, больше предела 1048576 байт."},
      // The template by its path on this system, not in the program's drive-letter form.
      {"ОНК-160Б.dmx", "Отчет не создан: нет шаблона <folder>/Отчет РП ОНК-160Б.xltx"},
      {"big.dmx", "Отчет создан."},
  };
  TForm_LMX_Main& form = makeWindow();
  for (const auto& c : cases) {
    form.Label_Status->clear();
    click(form, file(QString::fromUtf8(c.file)));
    const QString status = QString::fromUtf8(c.status).replace(QStringLiteral("<folder>"), programDir);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Label_Status->text().startsWith(status); }, 30000))
        << c.file << ": " << form.Label_Status->text().toStdString();
  }
  EXPECT_EQ(storedReports(), QStringList{QStringLiteral("Отчет РП ОНК-160М1.xlsx")});
}

TEST_F(ExcelCommand, EveryLimiterTypeGetsItsReportFromAClick) {
  struct Case {
    const char* name;
    SampleKind kind;
    const char* typeText;  // line 0 as the command read it; empty for the ONK-140 file
    const char* doneText;
    const char* report;
  };
  const Case cases[] = {
      {"ОНК-140.bin", SampleKind::Bin140Win, "", "Создание отчета завершено", "Отчет РП ОНК-140К1.xlsx"},
      {"ОНК-140М.dmx", SampleKind::Dmx140M, "ОНК-140", "Отчет создан.", "Отчет РП ОНК-1401.xlsx"},
      {"ОНК-160С.dmx", SampleKind::Dmx160C, "ОНК-160С", "Отчет создан.", "Отчет РП ОНК-160С1.xlsx"},
      {"ОНК-160М.dmx", SampleKind::Dmx160M, "ОНК-160М", "Отчет создан.", "Отчет РП ОНК-160М1.xlsx"},
      {"ОНК-160Б.dmx", SampleKind::Dmx160B, "ОНК-160Б", "Отчет создан.", "Отчет РП ОНК-160Б1.xlsx"},
  };
  TForm_LMX_Main& form = makeWindow();
  form.show();
  for (const Case& c : cases) {
    const QString name = QString::fromUtf8(c.name);
    writeSample(name, c.kind);
    form.Label_Status->clear();
    click(form, file(name));
    const QString done = QString::fromUtf8(c.doneText);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Label_Status->text() == done; }, 60000))
        << c.name << ": " << form.Label_Status->text().toStdString();
    if (c.typeText[0]) {
      EXPECT_EQ(form.PassportLines[0], QString::fromUtf8(c.typeText)) << c.name;
    }
    EXPECT_TRUE(storedReports().contains(QString::fromUtf8(c.report)))
        << c.name << ": " << storedReports().join(QLatin1Char(' ')).toStdString();
  }
  EXPECT_EQ(opened.size(), 5);
  EXPECT_TRUE(dialogs.questions().empty());

  // openpyxl reads the identification where each report put it, also after LibreOffice Calc has opened and
  // saved the workbooks: the crane brand of the ONK-140 file in I5, the limiter type in B4 of the others.
  const QString reports = file(QStringLiteral("Отчеты"));
  const QString script = file(QStringLiteral("read.py"));
  writeFile(QStringLiteral("read.py"),
            "import openpyxl,sys\n"
            "for path in sys.argv[1:]:\n"
            "    s=openpyxl.load_workbook(path, read_only=True).worksheets[0]\n"
            "    print(s['I5'].value if path.endswith('К1.xlsx') else s['B4'].value)\n");
  QStringList stored;
  for (const Case& c : cases) stored << reports + QLatin1Char('/') + QString::fromUtf8(c.report);
  const auto readBack = [&](const QStringList& files) {
    QProcess python;
    python.start(QStringLiteral(ZEL_PYTHON3), QStringList{script} + files);
    EXPECT_TRUE(python.waitForFinished(60000));
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  };
  QByteArray craneBrand = readFile(QStringLiteral("ОНК-140.bin")).left(20);
  craneBrand.truncate(craneBrand.indexOf('\0') < 0 ? craneBrand.size() : craneBrand.indexOf('\0'));
  const QStringList expected{zel::platform::fromAnsi(craneBrand), QStringLiteral("ОНК-140"), QStringLiteral("ОНК-160С"),
                             QStringLiteral("ОНК-160М"), QStringLiteral("ОНК-160Б")};
  EXPECT_EQ(readBack(stored), expected);
  // LibreOffice Calc opens and saves the ONK-140 report (the description-driven ones go through it in the
  // report tests) without losing its cells.
  if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) return;
  const QString resaved = file(QStringLiteral("resaved"));
  QProcess soffice;
  soffice.start(
      QStringLiteral("soffice"),
      {QStringLiteral("--headless"), QStringLiteral("--norestore"),
       QStringLiteral("-env:UserInstallation=") +
           QUrl::fromLocalFile(file(QStringLiteral("profile"))).toString(QUrl::FullyEncoded),
       QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"), resaved, stored[0]});
  ASSERT_TRUE(soffice.waitForFinished(300000));
  EXPECT_EQ(readBack({resaved + QLatin1Char('/') + QString::fromUtf8(cases[0].report)}), expected.mid(0, 1));
}

TEST_F(ExcelCommand, ClosingTheWindowUnderARunningReportEndsCleanly) {
  TForm_LMX_Main& form = makeWindow();
  form.show();
  writeSample(QStringLiteral("ОНК-160Б.dmx"), SampleKind::Dmx160B);
  click(form, file(QStringLiteral("ОНК-160Б.dmx")));
  // Let the report start, then close and destroy the window under it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.CGauge_Process->value() > 0; }, 30000));
  EXPECT_TRUE(form.close());
  window.reset();
  // The window waited for the end of the report's thread: nothing of the worker can reach it now (else the
  // sanitizer build sees a worker reach a window that is gone), nor the next window, as its object goes before
  // the calls open again.
  EXPECT_TRUE(QTest::qWaitFor([] { return zel::platform::countedWorkers() == 0; }, 30000));
  zel::platform::reopenMainThreadCalls();
}

}  // namespace
