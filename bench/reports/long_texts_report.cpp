// A description report whose texts multiply over ranges, run by the description-driven worker from its start
// to the stored workbook, for measuring its time and peak memory from outside (/usr/bin/time -v):
//   long_texts_report range   one "Char" line into A1:XFD64 (1,048,576 cells) with a 1,000-letter prefix
//   long_texts_report four    four such lines with 300-letter prefixes: the report's whole cell budget
//   long_texts_report wide    one line into 150,000 cells with a 30,000-letter prefix
// The letters are Cyrillic, two bytes each in the workbook. Prints the last status text, the seconds from the
// start to the stored workbook and the stored workbook's size.
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/codepage.h"
#include "reports/core/scrambling.h"
#include "reports/excel_command.h"
#include "reports/workers/VKD_TOHKToExcel.h"
#include "tests/reports/report_worker_fixture.h"
#include "tools/samplegen/sample_files.h"

namespace {

using namespace zel;
namespace fs = std::filesystem;

constexpr const char* kTemplate = "Отчет РП ОНК-160М.xltx";

// A "Char" line of four bytes from offset 0 into `first`:`last` on sheet 1, with a prefix of `letters` "я".
std::string charLine(const char* first, const char* last, std::size_t letters) {
  std::string prefix;
  for (std::size_t i = 0; i < letters; ++i) prefix += "я";
  return std::string("\t0\t\tChar\t4\t\t1\t") + first + "\t" + last + "\t" + prefix + "\t\t\r\n";
}

std::string descriptionText(const std::string& which) {
  std::string text = std::string("ОНК-160М\t") + kTemplate + "\r\n\r\n";
  if (which == "range") text += charLine("A1", "XFD64", 1000);
  if (which == "four") {
    constexpr const char* kRanges[][2] = {{"A1", "XFD64"}, {"A65", "XFD128"}, {"A129", "XFD192"}, {"A193", "XFD256"}};
    for (const auto& range : kRanges) text += charLine(range[0], range[1], 300);
  }
  if (which == "wide") text += charLine("A1", "CV1500", 30000);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const std::string which = argc > 1 ? argv[1] : "range";
  const fs::path folder =
      fs::temp_directory_path() / ("zel-long-texts-" + std::to_string(application.applicationPid()));
  fs::create_directories(folder);
  fs::copy_file(fs::path(ZEL_PROGRAM_DIR) / fs::u8path(kTemplate), folder / fs::u8path(kTemplate));
  const fs::path dormex = folder / "report.dmx";
  const auto sample = tools::makeSampleFile(tools::SampleKind::Dmx160M, 7).bytes;
  std::ofstream(dormex, std::ios::binary)
      .write(reinterpret_cast<const char*>(sample.data()), static_cast<std::streamsize>(sample.size()));
  automation::Application::instance().setProgramFolder(folder);
  automation::Application::instance().setOpener({});

  const QString dormexPath = QString::fromStdString(dormex.string());
  const auto lines = reports::readDormexIdentification(dormexPath);
  // Installed as the worker finds it by the file's type.
  const auto installed = reports::scrambleDescription(formats::utf8ToCp1251(descriptionText(which)));
  std::ofstream(folder / "tq160M.dll", std::ios::binary) << std::get<std::string>(installed);
  reports::test::RecordingWindow window;
  const auto start = std::chrono::steady_clock::now();
  reports::test::runToEnd(new reports::TOHKToExcel(
      window, {dormexPath, QString::fromStdString(folder.string()), lines.value_or(QStringList()), '.'}));
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

  std::uintmax_t stored = 0;
  const fs::path reportsFolder = automation::Application::instance().reportsFolder();
  if (fs::exists(reportsFolder))
    for (const auto& entry : fs::directory_iterator(reportsFolder)) stored += entry.file_size();
  QString status;
  for (const QString& call : window.calls)
    if (call.startsWith("text ")) status = call.mid(5);
  std::printf("%s: \"%s\", %.2f s, stored %ju bytes\n", which.c_str(), status.toStdString().c_str(), seconds.count(),
              stored);
  fs::remove_all(folder);
  return 0;
}
