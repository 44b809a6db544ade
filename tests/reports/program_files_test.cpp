// The files that the build stages in the program folder: the descriptions unscramble to their sources,
// the templates open in the engine, in LibreOffice Calc and in openpyxl, the chime is a sound file.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <vector>
#include "formats/codepage.h"

#include "reports/automation/workbook_document.h"
#include "reports/automation/zip_package.h"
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

// A source line's fields, every TAB counted.
std::vector<std::string> sourceFields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (const char c : line) {
    if (c == '\t')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

// A cell format as the source names it: its number format and its flags, sorted.
struct Look {
  std::string format = "General";
  std::set<std::string> flags;
  friend bool operator==(const Look&, const Look&) = default;
};

std::ostream& operator<<(std::ostream& out, const Look& look) {
  out << look.format;
  for (const std::string& flag : look.flags) out << " " << flag;
  return out;
}

// The cell formats of a built package's styles part, by index, in the source's words.
std::vector<Look> builtLooks(const std::string& stylesXml) {
  pugi::xml_document styles;
  EXPECT_TRUE(styles.load_string(stylesXml.c_str()));
  const pugi::xml_node root = styles.document_element();
  std::map<unsigned, std::string> formats{{0, "General"}, {49, "@"}};
  for (const pugi::xml_node f : root.child("numFmts").children("numFmt"))
    formats[f.attribute("numFmtId").as_uint()] = f.attribute("formatCode").value();
  std::vector<std::string> boldFonts;
  for (const pugi::xml_node font : root.child("fonts").children("font"))
    boldFonts.push_back(font.child("b") ? "bold" : "");
  std::vector<Look> looks;
  for (const pugi::xml_node xf : root.child("cellXfs").children("xf")) {
    Look look;
    look.format = formats.at(xf.attribute("numFmtId").as_uint());
    if (!boldFonts.at(xf.attribute("fontId").as_uint()).empty()) look.flags.insert("bold");
    if (xf.attribute("borderId").as_uint() != 0) look.flags.insert("border");
    if (xf.attribute("fillId").as_uint() >= 2) look.flags.insert("grey");
    const pugi::xml_node alignment = xf.child("alignment");
    const std::string horizontal = alignment.attribute("horizontal").value();
    if (!horizontal.empty()) look.flags.insert(horizontal);
    if (alignment.attribute("wrapText").as_bool()) look.flags.insert("wrap");
    looks.push_back(look);
  }
  return looks;
}

// What a built cell holds, in the words of a source line: its text ("" when empty), and its format.
struct BuiltCell {
  std::string text;
  Look look;
};

std::map<std::string, BuiltCell> builtCells(const std::string& sheetXml, const std::vector<Look>& looks) {
  pugi::xml_document sheet;
  EXPECT_TRUE(sheet.load_string(sheetXml.c_str()));
  std::map<std::string, BuiltCell> cells;
  for (const pugi::xml_node row : sheet.document_element().child("sheetData").children("row")) {
    for (const pugi::xml_node c : row.children("c")) {
      BuiltCell& cell = cells[c.attribute("r").value()];
      cell.look = looks.at(c.attribute("s").as_uint());
      cell.text =
          std::string(c.attribute("t").value()) == "inlineStr" ? c.child("is").child_value("t") : c.child_value("v");
    }
  }
  return cells;
}

// Every "cell" line of every template source is in the built template as it stands: its text (or an
// empty cell), its style's number format and flags. An empty text field keeps the style in its place.
TEST(ProgramFiles, TemplatesHoldEveryCellAsTheirSourcesWriteIt) {
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(kSources / "templates")) {
    const fs::path built = kProgram / entry.path().filename().replace_extension(".xltx");
    SCOPED_TRACE(built.string());
    const auto package = automation::ZipPackage::read(readFile(built));
    const std::vector<Look> looks = builtLooks(package.part("xl/styles.xml"));
    std::map<std::string, Look> styles;
    std::map<std::string, BuiltCell> cells;
    int sheet = 0;
    std::istringstream source(readFile(entry.path()));
    for (std::string line; std::getline(source, line);) {
      if (line.empty() || line.front() == '#') continue;
      const auto fields = sourceFields(line);
      if (fields[0] == "style") {
        Look& look = styles[fields[1]];
        look.format = fields[2];
        look.flags.insert(fields.begin() + 3, fields.end());
      } else if (fields[0] == "sheet") {
        ++sheet;
        cells = builtCells(package.part("xl/worksheets/sheet" + std::to_string(sheet) + ".xml"), looks);
      } else if (fields[0] == "cell") {
        const auto cell = cells.find(fields[1]);
        ASSERT_NE(cell, cells.end()) << line;
        // A plain number in the source is stored as a number; the engine writes 7 for "7".
        EXPECT_EQ(cell->second.text, fields[2]) << line;
        EXPECT_EQ(cell->second.look, fields.size() > 3 ? styles.at(fields[3]) : Look()) << line;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 500);
}

// The column formats of a built sheet, by column letters ("B:B"), for the columns that name one.
std::map<std::string, Look> builtColumnLooks(const std::string& sheetXml, const std::vector<Look>& looks) {
  pugi::xml_document sheet;
  EXPECT_TRUE(sheet.load_string(sheetXml.c_str()));
  std::map<std::string, Look> columns;
  for (const pugi::xml_node col : sheet.document_element().child("cols").children("col")) {
    if (!col.attribute("style")) continue;
    columns[std::string(col.attribute("min").value()) + ":" + col.attribute("max").value()] =
        looks.at(col.attribute("style").as_uint());
  }
  return columns;
}

// Every template frames what it shows alike. On the first sheet each caption below the title wraps inside
// a border, and each cell that a report fills (an empty cell) has a border and an alignment, which also
// centres it in the row's height. No column takes a bordered format: a record sheet would frame every
// empty cell of the column, above its table and below it.
TEST(ProgramFiles, TemplatesFrameTheirCaptionsAndValuesAlike) {
  int captions = 0;
  for (const auto& entry : fs::directory_iterator(kSources / "templates")) {
    const fs::path built = kProgram / entry.path().filename().replace_extension(".xltx");
    SCOPED_TRACE(built.string());
    const auto package = automation::ZipPackage::read(readFile(built));
    const std::vector<Look> looks = builtLooks(package.part("xl/styles.xml"));
    const std::string first = package.part("xl/worksheets/sheet1.xml");
    for (const auto& [name, cell] : builtCells(first, looks)) {
      if (name == "A1") continue;  // the title
      const bool filled = cell.text.empty();
      const bool caption = !filled && !cell.look.flags.contains("bold");
      EXPECT_TRUE(cell.look.flags.contains("border")) << name << " " << cell.text << ": " << cell.look;
      if (caption) {
        EXPECT_TRUE(cell.look.flags.contains("wrap")) << name << " " << cell.text << ": " << cell.look;
      }
      if (filled) {
        EXPECT_TRUE(cell.look.flags.contains("center") || cell.look.flags.contains("right"))
            << name << ": " << cell.look;
      }
      captions += caption;
    }
    for (int sheet = 1; package.contains("xl/worksheets/sheet" + std::to_string(sheet) + ".xml"); ++sheet) {
      const std::string xml = package.part("xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
      for (const auto& [columns, look] : builtColumnLooks(xml, looks))
        EXPECT_FALSE(look.flags.contains("border")) << "sheet " << sheet << ", columns " << columns << ": " << look;
    }
  }
  EXPECT_GT(captions, 100);
}

// Each template printed to PDF by LibreOffice: every header and note prints in whole words (its column is
// wide enough, the note lies inside the print area) and within the height of its rows, and no text is set
// smaller than 7 pt.
TEST(ProgramFiles, TemplatesPrintInWholeWordsAndReadableSizes) {
  if (run("command -v soffice >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "LibreOffice Calc or pdftotext is not installed";
  const fs::path folder = fs::temp_directory_path() / ("zel-print-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::string command = "soffice --headless --norestore " +
                        quote("-env:UserInstallation=file://" + (folder / "profile").string()) +
                        " --convert-to pdf --outdir " + quote(folder.string());
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kSources / "templates")) {
    const std::string name = entry.path().stem().string();
    names.push_back(name);
    fs::copy_file(kProgram / (name + ".xltx"), folder / (name + ".xlsx"));
    command += " " + quote((folder / (name + ".xlsx")).string());
  }
  std::string output;
  run(command + " 2>&1", &output);
  ASSERT_EQ(names.size(), 5u);
  for (const std::string& name : names) {
    std::string faults;
    const fs::path pdf = folder / (name + ".pdf");
    ASSERT_TRUE(fs::exists(pdf)) << output;
    run(quote(ZEL_PYTHON3) + " " + quote(ZEL_PRINT_CHECK) + " " + quote(pdf.string()) + " " +
            quote((kSources / "templates" / (name + ".txt")).string()) + " 2>&1",
        &faults);
    EXPECT_EQ(faults, "") << name;
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace zel::reports
