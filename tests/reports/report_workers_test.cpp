/*
 * Runs the two report workers end to end against a temporary program folder and a recording
 * window. Each test checks the exact calls made to the window, the gauge values, which workbooks
 * land in the reports folder and, for some, what they contain. T140ToExcel reads a sample binary
 * file into the ONK-140 template. TOHKToExcel finds a scrambled description by the file's type and
 * fills a template by it. Several tests hook the application's entry watch, which fires on each
 * entry into the workbook, to count entries, check the thread they run on, or close main-thread
 * calls mid-run.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <utility>

#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <sstream>

#include "formats/codepage.h"
#include "report_worker_fixture.h"
#include "reports/automation/zip_package.h"
#include "reports/core/scrambling.h"
#include "reports/excel_command.h"
#include "reports/workers/VKD_T140ToExcel.h"
#include "reports/workers/VKD_TOHKToExcel.h"
#include "tools/samplegen/sample_files.h"

namespace zel::reports {
namespace {

namespace fs = std::filesystem;
using test::ProgramFolder;
using test::RecordingWindow;
using test::runToEnd;

// Collects everything the shell command prints to standard output. If popen fails, the result is
// an empty string and no error is raised.
std::string runCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  std::size_t n = 0;
  while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  if (pipe) pclose(pipe);
  return output;
}

// Wraps text in single quotes for the shell and splices each embedded quote as '\'' so it
// survives: it's becomes 'it'\''s'.
std::string quote(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Drops every call that starts with the prefix, so a test can compare the remaining calls alone.
QStringList without(const QStringList& calls, const QString& prefix) {
  QStringList kept;
  for (const QString& call : calls) {
    if (!call.startsWith(prefix)) kept << call;
  }
  return kept;
}

// A reports folder that was never made counts as holding no reports, instead of letting
// directory_iterator throw.
std::vector<fs::path> storedReports(const ProgramFolder& folder) {
  std::vector<fs::path> found;
  if (!fs::exists(folder.reports())) return found;
  for (const auto& entry : fs::directory_iterator(folder.reports())) found.push_back(entry.path());
  return found;
}

// The start carries no identification lines and uses '.' as the decimal separator.
ReportStart startFor(const ProgramFolder& folder, const fs::path& file) {
  return {QString::fromStdString(file.string()), folder.native(), {}, '.'};
}

TEST(T140ToExcel, WritesTheWholeReportAndShowsIt) {
  ProgramFolder folder;
  const auto sample = tools::makeSampleFile(tools::SampleKind::Bin140Win, 7);
  const fs::path bin = folder.path() / "sample.bin";
  writeFile(bin, sample.bytes);
  RecordingWindow window;
  // runToEnd returns only once the worker has freed itself, so the window's calls are complete by
  // the checks below.
  runToEnd(new T140ToExcel(window, startFor(folder, bin)));

  // Each status text is followed by icon 1 while work goes on. The end brings icon 0, then busy
  // cleared, gauge hidden and the sound.
  EXPECT_EQ(window.calls,
            (QStringList{"text Поиск файла...", "icon 1", "text Запуск MS Excel...", "icon 1", "icon 1",
                         "text Запуск Excel...", "text Загрузка долговременной информации...", "icon 1",
                         "text Загрузка оперативной информации...", "icon 1", "text Создание отчета завершено",
                         "icon 0", "busy cleared", "gauge hidden", "sound tada.wav"}));
  // The gauge runs from 0 to 100 over the ring, each step once (an update that changes nothing does not
  // wait for the window), and returns to 0 at the end.
  QList<int> expected;
  for (int percent = 0; percent <= 100; ++percent) expected << percent;
  expected << 0;
  EXPECT_EQ(window.progressValues, expected);
  const auto stored = storedReports(folder);
  ASSERT_EQ(stored.size(), 1u);
  // The first report stored takes the template's name with the number 1 and the xlsx extension.
  EXPECT_EQ(stored[0].filename().string(), "Отчет РП ОНК-140К1.xlsx");
  // The opener installed by ProgramFolder records the path instead of launching an application.
  // Exactly one open, of the stored file, is expected.
  EXPECT_EQ(folder.opened(), QStringList{QString::fromStdString(stored[0].string())});

  // openpyxl reads the cells back where the report put them, in the template's formats.
  const std::string script =
      "import openpyxl,sys\n"
      "b=openpyxl.load_workbook(sys.argv[1])\n"
      "s1,s2=b.worksheets\n"
      "rows=sum(1 for r in range(7,1118) if s2.cell(r,1).value is not None)\n"
      "print(repr(s1['I13'].value), s1['G32'].value is not None, s2['A7'].value, type(s2['D7'].value).__name__,"
      " s2['D7'].number_format, rows, s2['A6'].value, b.active.title, sep='|')\n";
  // The script prints its fields joined by '|'. The first, a repr of I13, is cut off by the
  // substring from the first '|'. The rest are whether G32 is set, A7, the type and number format
  // of D7, and how many of rows 7 to 1117 have a first cell. Then come the header A6 and the
  // active sheet's title.
  const fs::path reader = folder.path() / "read.py";
  std::ofstream(reader) << script;
  // 2>&1 folds any Python error into the output, so it shows in the failure message.
  const std::string output =
      runCommand(quote(ZEL_PYTHON3) + " " + quote(reader.string()) + " " + quote(stored[0].string()) + " 2>&1");
  EXPECT_EQ(output.substr(output.find('|')), "|True|0|float|0.00|1111|№|Долговременная информация\n") << output;
}

TEST(T140ToExcel, MissingFileEndsBeforeTheWorkbook) {
  ProgramFolder folder;
  RecordingWindow window;
  // With no data file the worker stops after the search with icon 2 and never reaches the
  // workbook. Gauge calls are left out of the comparison.
  runToEnd(new T140ToExcel(window, startFor(folder, folder.path() / "missing.bin")));
  EXPECT_EQ(without(window.calls, "gauge"), (QStringList{"text Поиск файла...", "icon 1", "text Ошибка доступа к файлу",
                                                         "icon 2", "button released", "busy cleared"}));
  EXPECT_TRUE(storedReports(folder).empty());
}

TEST(ReportWorker, CountsFromItsConstructionUntilItIsGone) {
  // So that the end of the main window waits also for a worker that was started and has not run yet.
  ProgramFolder folder;
  RecordingWindow window;
  // The count rises in the constructor, before start. It falls back only once runToEnd has seen
  // the object destroyed.
  const int before = platform::countedWorkers();
  auto* worker = new T140ToExcel(window, startFor(folder, folder.path() / "missing.bin"));
  EXPECT_EQ(platform::countedWorkers(), before + 1);
  runToEnd(worker);
  EXPECT_EQ(platform::countedWorkers(), before);
}

TEST(T140ToExcel, MissingTemplateEndsWithTheMessageAndAnError) {
  ProgramFolder folder;
  // Without the template the worker can still read the data file, so it fails only when it opens
  // the workbook.
  fs::remove(folder.path() / fs::u8path("Отчет РП ОНК-140К.xltx"));
  const fs::path bin = folder.path() / "sample.bin";
  writeFile(bin, tools::makeSampleFile(tools::SampleKind::Bin140Win, 1).bytes);
  RecordingWindow window;
  runToEnd(new T140ToExcel(window, startFor(folder, bin)));
  ASSERT_TRUE(window.calls.contains("message Ошибка: Ошибка открытия книги Microsoft Excel!"));
  // The failure status is the third of the seven calls counted from the long-term loading text
  // onward. It must name the template's file.
  const QStringList end = window.calls.mid(window.calls.indexOf("text Загрузка долговременной информации..."));
  ASSERT_EQ(end.size(), 7) << window.calls.join(" / ").toStdString();
  EXPECT_TRUE(end[2].startsWith("text Отчет не создан: ")) << end[2].toStdString();
  EXPECT_TRUE(end[2].contains(QString::fromUtf8("Отчет РП ОНК-140К.xltx"))) << end[2].toStdString();
  EXPECT_EQ(end.mid(3), (QStringList{"icon 2", "gauge hidden", "button released", "busy cleared"}));
  EXPECT_TRUE(storedReports(folder).empty());
}

TEST(T140ToExcel, WorkbookNoApplicationOpensIsNamedInAMessage) {
  ProgramFolder folder;
  // With opens false, the recorded opener reports that no application took the file. The worker's
  // last call must then be a warning message that ends with the stored path on its own line.
  folder.opens = false;
  const fs::path bin = folder.path() / "sample.bin";
  writeFile(bin, tools::makeSampleFile(tools::SampleKind::Bin140Win, 2).bytes);
  RecordingWindow window;
  runToEnd(new T140ToExcel(window, startFor(folder, bin)));
  ASSERT_FALSE(window.calls.isEmpty());
  EXPECT_TRUE(window.calls.back().startsWith("message Внимание!")) << window.calls.back().toStdString();
  // The path as this system names the file, to be pasted into a file manager or a terminal.
  const QString stored = QString::fromStdString((folder.reports() / fs::u8path("Отчет РП ОНК-140К1.xlsx")).string());
  EXPECT_TRUE(window.calls.back().endsWith("\n" + stored)) << window.calls.back().toStdString();
}

TEST(ReportWorkers, ClosingTheWindowStopsAReportWithoutTouchingIt) {
  ProgramFolder folder;
  const fs::path bin = folder.path() / "sample.bin";
  writeFile(bin, tools::makeSampleFile(tools::SampleKind::Bin140Win, 3).bytes);
  // The worker's entries into the workbook: opened, sheets selected, ranges written, and last the store.
  std::atomic<int> entries = 0;
  std::atomic<int> closeAt = 0;
  automation::Application::instance().setEntryWatch([&] {
    // When the counted entry reaches closeAt, main-thread calls are closed from inside the
    // worker's workbook call, just as closing the main window would close them.
    if (++entries == closeAt) platform::closeMainThreadCalls();
  });
  RecordingWindow whole;
  runToEnd(new T140ToExcel(whole, startFor(folder, bin)));
  // A full, uninterrupted run gives the number of entries, so the two closing points can be placed
  // relative to it.
  const int all = entries;
  ASSERT_GT(all, 10);
  // The full run's report is removed, so the checks below see only what the interrupted runs
  // stored.
  fs::remove_all(folder.reports());
  // Closed in the middle of the writing, and when the last sheet is selected, just before the store.
  for (const int closedAt : {all / 2, all - 1}) {
    entries = 0;
    closeAt = closedAt;
    RecordingWindow window;
    runToEnd(new T140ToExcel(window, startFor(folder, bin)));
    EXPECT_LT(entries, all) << closedAt;  // it stops at its next call to the window, before the store
    EXPECT_FALSE(window.calls.contains("text Создание отчета завершено")) << closedAt;
    EXPECT_FALSE(window.calls.contains("sound tada.wav")) << closedAt;
    EXPECT_TRUE(storedReports(folder).empty()) << closedAt;
    // Calls stay closed after an interrupted run, so they are reopened for the next case and for
    // later tests.
    platform::reopenMainThreadCalls();
  }
  automation::Application::instance().setEntryWatch(nullptr);
}

TEST(ReportWorkers, ClosingWaitsForAWorkerWhoseRunHasNotBegun) {
  ProgramFolder folder;
  const fs::path bin = folder.path() / "sample.bin";
  writeFile(bin, tools::makeSampleFile(tools::SampleKind::Bin140Win, 3).bytes);
  RecordingWindow window;
  platform::reopenMainThreadCalls();
  auto* worker = new T140ToExcel(window, startFor(folder, bin));
  QPointer<QThread> alive(worker);
  // The thread is started but holds back its run until the window has begun to close.
  QObject::connect(
      worker, &QThread::started, worker,
      [] {
        // The started signal is delivered on the worker's thread through the direct connection,
        // before run() is called. The slot spins there until checkMainWindow throws
        // MainWindowGone, which holds the worker back until closing has begun.
        for (;;) {
          try {
            platform::checkMainWindow();
          } catch (const platform::MainWindowGone&) {
            return;
          }
          QThread::yieldCurrentThread();
        }
      },
      Qt::DirectConnection);
  worker->start();
  // Closing must wait for a worker that was started but has not yet run, and return only once that
  // thread has finished.
  platform::closeMainThreadCallsAndWait();
  EXPECT_TRUE(worker->isFinished());
  worker->wait();
  // The worker made no call to the window and stored nothing.
  EXPECT_TRUE(window.calls.isEmpty());
  EXPECT_TRUE(storedReports(folder).empty());
  platform::reopenMainThreadCalls();
  QEventLoop loop;
  // The worker frees itself later. The loop waits for its destroyed signal unless it is already
  // gone.
  QObject::connect(worker, &QObject::destroyed, &loop, &QEventLoop::quit);
  if (alive) loop.exec();
}

// ---- the description-driven worker

// A start for the file `file` of type "ОНК-160С", whose description (installed as the worker finds it by
// type) holds the lines `desc`.
ReportStart dormexStart(const ProgramFolder& folder, const fs::path& file, const QStringList& desc) {
  // The lines are joined by newlines, converted to Windows-1251 and scrambled. They are then
  // written as tq160C.dll in the program folder. std::get throws if scrambleDescription gives
  // anything but a string.
  const auto installed = scrambleDescription(formats::utf8ToCp1251(desc.join('\n').toStdString()));
  std::ofstream(folder.path() / "tq160C.dll", std::ios::binary) << std::get<std::string>(installed);
  return {QString::fromStdString(file.string()), folder.native(), {"ОНК-160С", "33"}, '.'};
}

TEST(ReportWorkers, WorkbookIsUsedOnlyOnTheWorkersThread) {
  ProgramFolder folder;
  const fs::path bin = folder.path() / "sample.bin";
  writeFile(bin, tools::makeSampleFile(tools::SampleKind::Bin140Win, 6).bytes);
  const fs::path dmx = folder.path() / "sample.dmx";
  writeFile(dmx, tools::makeSampleFile(tools::SampleKind::Dmx160C, 6).bytes);
  std::atomic<int> entries = 0, onMainThread = 0;
  // Every entry into the workbook is checked against the application's main thread. A single entry
  // made from the main thread fails the test.
  automation::Application::instance().setEntryWatch([&] {
    ++entries;
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) ++onMainThread;
  });
  RecordingWindow window;
  runToEnd(new T140ToExcel(window, startFor(folder, bin)));
  // A description with a single Char item on B4 of sheet 1, so the second worker also enters the
  // workbook to write a cell.
  const QStringList desc{"ОНК-160С\tОтчет РП ОНК-140К.xltx", "items", "x\t0x20\t0\tChar\t4\t\t1\tB4\tB4\t\t\t"};
  runToEnd(new TOHKToExcel(window, dormexStart(folder, dmx, desc)));
  automation::Application::instance().setEntryWatch(nullptr);
  // Both workers stored a report, so every entry up to and including each store was counted.
  EXPECT_EQ(storedReports(folder).size(), 2u);
  EXPECT_GT(entries, 20);  // opened, sheets selected, cells and the ring written, stored: twice
  EXPECT_EQ(onMainThread, 0);
}

TEST(TOHKToExcel, ShortDescriptionMakesAnEmptyReport) {
  ProgramFolder folder;
  const fs::path dmx = folder.path() / "sample.dmx";
  writeFile(dmx, tools::makeSampleFile(tools::SampleKind::Dmx160C, 4).bytes);
  RecordingWindow window;
  // A description of only its first two lines writes nothing, yet the report is stored and ends
  // with the sound. This worker's success path makes no busy-cleared call.
  runToEnd(new TOHKToExcel(window, dormexStart(folder, dmx, {"ОНК-160С\tОтчет РП ОНК-140К.xltx", "items"})));
  EXPECT_EQ(window.calls, (QStringList{"text Запуск MS Excel...", "gauge shown", "text Загрузка данных из файла...",
                                       "text Отчет создан.", "gauge hidden", "button released", "sound tada.wav"}));
  EXPECT_EQ(storedReports(folder).size(), 1u);
}

TEST(TOHKToExcel, ShowsProgressLineByLine) {
  ProgramFolder folder;
  const fs::path dmx = folder.path() / "sample.dmx";
  writeFile(dmx, tools::makeSampleFile(tools::SampleKind::Dmx160C, 4).bytes);
  QStringList desc{"ОНК-160С\tОтчет РП ОНК-140К.xltx", "items"};
  // Eight item lines of an unknown type. The gauge shows 0 twice, rises by ten for each line from
  // 20 to 90, and returns to 0 at the end.
  for (int i = 2; i < 10; ++i) desc << "x\t1\t0\tUnknown";
  RecordingWindow window;
  runToEnd(new TOHKToExcel(window, dormexStart(folder, dmx, desc)));
  EXPECT_EQ(window.progressValues, (QList<int>{0, 0, 20, 30, 40, 50, 60, 70, 80, 90, 0}));
}

TEST(TOHKToExcel, MissingDataFileIsReported) {
  ProgramFolder folder;
  RecordingWindow window;
  // The description is installed but the data file is missing. The worker ends with icon 2 before
  // any workbook is opened.
  runToEnd(new TOHKToExcel(window, dormexStart(folder, folder.path() / "gone.dmx",
                                               {"ОНК-160С\tОтчет РП ОНК-140К.xltx", "items", "x\t1\t0\tInt"})));
  EXPECT_EQ(window.calls, (QStringList{"text Запуск MS Excel...", "gauge shown", "text Файл не найден.", "icon 2",
                                       "gauge hidden", "button released", "busy cleared"}));
  EXPECT_TRUE(storedReports(folder).empty());
}

TEST(TOHKToExcel, DescriptionThatCannotBeReadIsSaidInTheStatusLineOnly) {
  ProgramFolder folder;
  const fs::path dmx = folder.path() / "sample.dmx";
  writeFile(dmx, tools::makeSampleFile(tools::SampleKind::Dmx160C, 4).bytes);
  const fs::path installed = folder.path() / "tq160C.dll";
  const struct {
    const char* name;
    std::function<void()> make;  // puts (or not) something under the installed description's name
    QStringList calls;
  } cases[] = {
      {"missing", [&] { fs::remove(installed); }, {"text Нет библиотеки."}},
      {"fifo", [&] { ASSERT_EQ(::mkfifo(installed.c_str(), 0600), 0); }, {"text Нет библиотеки."}},
      {"too large",
       [&] {
         // An empty file grown to one byte past kDescriptionSizeLimit. The expected text gives
         // that limit as 1048576 bytes.
         std::ofstream{installed};
         fs::resize_file(installed, kDescriptionSizeLimit + 1);
       },
       {"icon 2",
        "text Описание отчета " + folder.native() + "/tq160C.dll: 1048577 байт, больше предела 1048576 байт."}},
  };
  for (const auto& c : cases) {
    fs::remove(installed);
    // dormexStart installs a valid description only to build the start, and it is removed again.
    // Each case therefore begins with nothing under the name before make puts its own thing there.
    ReportStart start = dormexStart(folder, dmx, {"ОНК-160С\tОтчет РП ОНК-140К.xltx", "items"});
    fs::remove(installed);
    c.make();
    RecordingWindow window;
    runToEnd(new TOHKToExcel(window, std::move(start)));
    EXPECT_EQ(window.calls, c.calls) << c.name;
    // A description that cannot be read ends the worker before the gauge is ever touched.
    EXPECT_TRUE(window.progressValues.isEmpty()) << c.name;
  }
  EXPECT_TRUE(storedReports(folder).empty());
}

TEST(ReportWorkers, StatusUpdatesDoNotHoldTheWorker) {
  ProgramFolder folder;
  const fs::path bin = folder.path() / "sample.bin";
  writeFile(bin, tools::makeSampleFile(tools::SampleKind::Bin140Win, 6).bytes);
  const fs::path dmx = folder.path() / "sample.dmx";
  writeFile(dmx, tools::makeSampleFile(tools::SampleKind::Dmx160C, 6).bytes);
  std::mutex mutex;
  std::condition_variable entered;
  bool engineEntered = false;
  automation::Application::instance().setEntryWatch([&] {
    const std::lock_guard lock(mutex);
    engineEntered = true;
    entered.notify_all();
  });
  // While the window is held in its first status update, the worker goes on to open the template.
  const auto holdFirstStatus = [&](RecordingWindow& window) {
    // Only a window's first call blocks, waiting up to 30 seconds for the first workbook entry. If
    // the worker waited for that status update before opening the template, the wait would time
    // out and the expectation would fail.
    window.onCall = [&, held = false](const QString&) mutable {
      if (std::exchange(held, true)) return;
      std::unique_lock lock(mutex);
      EXPECT_TRUE(entered.wait_for(lock, std::chrono::seconds(30), [&] { return engineEntered; }));
    };
  };
  RecordingWindow onk140;
  holdFirstStatus(onk140);
  runToEnd(new T140ToExcel(onk140, startFor(folder, bin)));
  // Reset, so the second window's hold waits for its own worker's first entry.
  engineEntered = false;
  RecordingWindow dormex;
  holdFirstStatus(dormex);
  runToEnd(new TOHKToExcel(dormex, dormexStart(folder, dmx, {"ОНК-160С\tОтчет РП ОНК-140К.xltx", "items"})));
  automation::Application::instance().setEntryWatch(nullptr);
  EXPECT_EQ(onk140.calls.first(), "text Поиск файла...");
  EXPECT_EQ(dormex.calls.first(), "text Запуск MS Excel...");
  EXPECT_EQ(storedReports(folder).size(), 2u);
}

TEST(TOHKToExcel, BadDescriptionEndsNamingTheLine) {
  struct Case {
    QStringList desc;
    QString status;
  };
  const Case cases[] = {
      // Lines and fields counted from 0, as the README counts them.
      {{}, "строка описания 0: нет такой строки"},
      {{"ОНК-160С"}, "строка описания 0, поле 1: нет поля"},
      {{"ОНК-160С\tОтчет РП ОНК-140К.xltx", "items", "x\t1\t0\tUnknown", "x\t1"},
       "строка описания 3, поле 3: нет поля"},
      // Cell names and ranges are checked before the workbook is touched, and refused in the program's words.
      {{"ОНК-160С\tОтчет РП ОНК-140К.xltx", "items", "x\t0x42001\t0\tChar\t4\t\t1\tZZZZZ1\tZZZZZ1\t\t\t"},
       "строка описания 2, поле 7: диапазон ZZZZZ1:ZZZZZ1: \"ZZZZZ1\" не имя ячейки листа"},
      {{"ОНК-160С\tОтчет РП ОНК-140К.xltx", "items", "x\t0x42001\t0\tChar\t4\t\t1\tA1\tXFD1048576\t\t\t"},
       "строка описания 2, поле 7: диапазон A1:XFD1048576: 17179869184 ячеек, больше предела 1048576 ячеек"},
      // Files by their paths on this system; control characters of the description shown as a mark.
      {{"ОНК-160С\tnot-a-workbook.xltx"}, "шаблон <folder>/not-a-workbook.xltx не открывается как книга"},
      {{"ОНК-160С\tmiss\x04ing.xltx"}, "нет шаблона <folder>/miss\uFFFDing.xltx"},
      {{"ОНК-160С\tОтчет РП ОНК-140К.xltx", "items", "x\t0x42001\t0\tChar\t4\t\t9\tA1\tA1\t\t\t"},
       "в шаблоне <folder>/Отчет РП ОНК-140К.xltx нет листа 9"},
      {{"ОНК-160С\tОтчет РП ОНК-140К.xltx", "items",
        "x\t0x42001\t0\tChar\t4\t\t1\tA\x05"
        "1\tA1\t\t\t"},
       "строка описания 2, поле 7: диапазон A\uFFFD1:A1: \"A\uFFFD1\" не имя ячейки листа"},
  };
  // Each case gets a fresh folder with a data file and a plain-text file that is not a workbook.
  // The case is taken by copy, so its expected status can have <folder> replaced by the folder's
  // path.
  for (Case c : cases) {
    ProgramFolder folder;
    c.status.replace("<folder>", folder.native());
    const fs::path dmx = folder.path() / "sample.dmx";
    writeFile(dmx, tools::makeSampleFile(tools::SampleKind::Dmx160C, 5).bytes);
    std::ofstream(folder.path() / "not-a-workbook.xltx") << "plain text";
    RecordingWindow window;
    runToEnd(new TOHKToExcel(window, dormexStart(folder, dmx, c.desc)));
    // Exactly one status must start with the expected failure text. The status part is escaped, so
    // dots, brackets and quotes in it match literally.
    EXPECT_EQ(window.calls.filter(QRegularExpression("^text Отчет не создан: " + QRegularExpression::escape(c.status)))
                  .size(),
              1)
        << window.calls.join(" / ").toStdString();
    EXPECT_TRUE(window.calls.contains("icon 2"));
    EXPECT_TRUE(window.calls.contains("button released"));
    EXPECT_TRUE(storedReports(folder).empty());
  }
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The cells of a worksheet's XML that hold a value or a text, by name: their type and what they hold.
std::map<std::string, std::string> valuedCells(const std::string& xml) {
  // Keys are the cells' references. Each value is the t attribute, a colon, then the text of v or
  // of the inline string, so the same text under a different type does not match.
  pugi::xml_document sheet;
  EXPECT_TRUE(sheet.load_string(xml.c_str()));
  std::map<std::string, std::string> cells;
  for (const pugi::xml_node row : sheet.document_element().child("sheetData").children("row"))
    for (const pugi::xml_node c : row.children("c"))
      if (c.child("v") || c.child("is"))
        cells[c.attribute("r").value()] =
            std::string(c.attribute("t").value()) + ":" + c.child_value("v") + c.child("is").child_value("t");
  return cells;
}

TEST(TOHKToExcel, TemplateRowsWithCellsInAnyOrderKeepAllTheirCells) {
  // The shipped ONK-160М template with the cells of every row of its first sheet in reverse order, as other
  // programs may write them: the report keeps every caption of the sheet.
  const fs::path program = ZEL_PROGRAM_DIR;
  const std::string templateName = "Отчет РП ОНК-160М.xltx";
  const std::string sheetPart = "xl/worksheets/sheet1.xml";
  // The shipped template is unpacked in memory, so one part can be replaced and the package
  // written back.
  automation::ZipPackage package = automation::ZipPackage::read(readBytes(program / fs::u8path(templateName)));
  pugi::xml_document sheet;
  ASSERT_TRUE(sheet.load_string(package.part(sheetPart).c_str()));
  for (pugi::xml_node row : sheet.document_element().child("sheetData").children("row"))
    for (pugi::xml_node c = row.first_child(), next; c; c = next) {
      next = c.next_sibling();
      row.prepend_move(c);
    }
  std::ostringstream reversed;
  // format_raw saves without indentation, so no whitespace nodes are added between the reversed
  // cells.
  sheet.save(reversed, "", pugi::format_raw);
  package.set(sheetPart, reversed.str());
  const std::map<std::string, std::string> captions = valuedCells(reversed.str());
  ASSERT_GT(captions.size(), 30u);

  ProgramFolder folder;
  std::ofstream(folder.path() / fs::u8path(templateName), std::ios::binary) << package.write();
  const fs::path sample = folder.path() / "sample.dmx";
  writeFile(sample, tools::makeSampleFile(tools::SampleKind::Dmx160M, 8).bytes);
  const QString dmx = QString::fromStdString(sample.string());
  // The worker looks for the ONK-160М description under this name in the program folder, so the
  // shipped file is copied there unchanged.
  fs::copy_file(program / "tq160M.dll", folder.path() / "tq160M.dll");
  // The identification lines are read from the data file itself rather than written by the test.
  const auto lines = readDormexIdentification(dmx);
  ASSERT_TRUE(lines);
  RecordingWindow window;
  runToEnd(new TOHKToExcel(window, {dmx, folder.native(), *lines, '.'}));
  const auto stored = storedReports(folder);
  ASSERT_EQ(stored.size(), 1u) << window.calls.join(" / ").toStdString();

  const std::map<std::string, std::string> cells =
      valuedCells(automation::ZipPackage::read(readBytes(stored[0])).part(sheetPart));
  for (const auto& [name, value] : captions) {
    const auto found = cells.find(name);
    // Every cell that held a value in the reversed template must hold the same type and value in
    // the report. Extra cells that the report wrote are allowed.
    EXPECT_TRUE(found != cells.end() && found->second == value) << name << " " << value;
  }
}

// ---- the desktop's opener

TEST(DesktopOpener, SaysWhenNoApplicationTookTheWorkbook) {
  ProgramFolder folder;
  // A stand-in for "xdg-open" that ends as the real one does with an application for the file or without.
  const fs::path opener = folder.path() / "xdg-open";
  // The script exits 3 for any file whose name contains none and 0 otherwise. The folder is put
  // first on PATH, so this script is the one found.
  std::ofstream(opener) << "#!/bin/sh\ncase \"$1\" in *none*) exit 3;; esac\nexit 0\n";
  fs::permissions(opener, fs::perms::owner_all);
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QByteArray::fromStdString(folder.path().string()) + ":" + path);
  std::vector<std::string> notOpened;
  automation::Application::instance().setNotOpenedHandler(
      [&](const fs::path& file) { notOpened.push_back(file.filename().string()); });

  // openWithXdgOpen returns true for both files. A file left unopened is told later, through the
  // not-opened handler.
  EXPECT_TRUE(automation::Application::openWithXdgOpen(folder.path() / "report-opened.xlsx"));
  EXPECT_TRUE(automation::Application::openWithXdgOpen(folder.path() / "report-none.xlsx"));
  QElapsedTimer waited;
  waited.start();
  // Events are processed until a report arrives and at least half a second has passed, which gives
  // a wrong second report time to show. The wait is capped at ten seconds.
  while (waited.elapsed() < 10000 && (notOpened.empty() || waited.elapsed() < 500)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  // The handler and PATH are restored before the check, so a failure leaves neither set for later
  // tests.
  automation::Application::instance().setNotOpenedHandler(nullptr);
  qputenv("PATH", path);
  EXPECT_EQ(notOpened, std::vector<std::string>{"report-none.xlsx"});
}

}  // namespace
}  // namespace zel::reports
