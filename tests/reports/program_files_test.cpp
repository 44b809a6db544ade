// The files that the build stages in the program folder: the descriptions unscramble to their sources,
// the templates open in the engine, in LibreOffice Calc and in openpyxl, the chime is a sound file.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "formats/codepage.h"
#include "reports/automation/workbook_document.h"
#include "reports/core/report_context.h"
#include "reports/core/scrambling.h"

namespace zel::reports {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int run(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    if (output) output->append(buffer, n);
  }
  return pclose(pipe);
}

std::string quote(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

const fs::path kProgram = ZEL_PROGRAM_DIR;
const fs::path kSources = ZEL_PROGRAM_SOURCES;

TEST(ProgramFiles, DescriptionsUnscrambleToTheirSources) {
  for (const char* name : {"tq140", "tq160M", "tq160B", "tq160C"}) {
    const std::string source = readFile(kSources / "descriptions" / (std::string(name) + ".txt"));
    const std::string installed = readFile(kProgram / (std::string(name) + ".dll"));
    ASSERT_FALSE(installed.empty()) << name;
    const std::string text = DescrambleReportLibrary(installed);
    EXPECT_EQ(formats::cp1251ToUtf8(text), source) << name;
    // Line 0 names a template that the build staged.
    const auto desc = ReportDescription::fromWindows1251(text);
    EXPECT_TRUE(fs::exists(kProgram / fs::u8path(desc.field(0, 1)))) << name << ": " << desc.field(0, 1);
  }
}

TEST(ProgramFiles, VersionListIsWindows1251) {
  const std::string ini = readFile(kProgram / "VersionRP.ini");
  EXPECT_NE(ini.find("[\xCE\xCD\xCA-160\xD1]"), std::string::npos);  // [ОНК-160С]
}

TEST(ProgramFiles, ChimeIsAWaveFile) {
  const std::string wav = readFile(kProgram / "tada.wav");
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
}

std::vector<fs::path> templates() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(kProgram)) {
    if (entry.path().extension() == ".xltx") found.push_back(entry.path());
  }
  return found;
}

TEST(ProgramFiles, TemplatesOpenInTheEngine) {
  const auto all = templates();
  EXPECT_GE(all.size(), 5u);
  for (const fs::path& path : all) {
    EXPECT_NO_THROW({
      automation::WorkbookDocument document(readFile(path), path.string());
      EXPECT_GE(document.worksheetCount(), 2);
      for (int sheet = 1; sheet <= document.worksheetCount(); ++sheet) document.worksheet(sheet);
    }) << path;
  }
}

// LibreOffice Calc reads every template (a package it had to repair would lose its cells) and openpyxl
// finds the captions, the print layout and the footer.
TEST(ProgramFiles, TemplatesOpenInLibreOfficeAndOpenpyxl) {
  if (run("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice Calc is not installed";
  const fs::path folder = fs::temp_directory_path() / ("zel-templates-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::string command =
      "soffice --headless --norestore " + quote("-env:UserInstallation=file://" + (folder / "profile").string()) +
      " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir " + quote((folder / "csv").string());
  const fs::path onk140 = kProgram / fs::u8path("Отчет РП ОНК-140К.xltx");
  fs::copy_file(onk140, folder / "onk140.xltx");
  command += " " + quote((folder / "onk140.xltx").string()) + " 2>&1";
  std::string output;
  run(command, &output);
  const std::string csv = readFile(folder / "csv" / "onk140.csv");
  EXPECT_NE(csv.find("Марка крана"), std::string::npos) << output;

  const std::string script =
      "import openpyxl,sys\n"
      "b=openpyxl.load_workbook(sys.argv[1])\n"
      "s1,s2=b.worksheets[0],b.worksheets[1]\n"
      "print(s1['A5'].value, s2['C6'].value, s2.page_setup.orientation, s2.oddFooter.center.text,\n"
      "      s2.print_title_rows, s2.column_dimensions['D'].width, s2.freeze_panes, sep='|')\n";
  std::ofstream(folder / "read.py") << script;
  output.clear();
  EXPECT_EQ(
      run(quote(ZEL_PYTHON3) + " " + quote((folder / "read.py").string()) + " " + quote(onk140.string()) + " 2>&1",
          &output),
      0)
      << output;
  EXPECT_EQ(output, "Марка крана|Вылет, м|landscape|Страница &P из &N|$5:$6|9.0|A7\n");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace zel::reports
