// Workbooks written by the engine, opened by a real spreadsheet program (LibreOffice Calc,
// headless) and read by an independent reader (openpyxl). Each reader reads the template too:
// what it reads from the workbook must be what it read from the template, with the written
// ranges in place of the template's cells there.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>

#include "report_tables.h"
#include "reports/automation/application.h"
#include "reports/automation/number_text.h"
#include "test_support.h"
#include "workbook_reading.h"

namespace zel::automation {
namespace {

using test::run;
using test::shellQuote;

// One cell as either reader reports it, in a common form so the two readers' output can be
// compared with the expectation.
struct CellReading {
  char kind = 'e';  // 'n' number, 's' text, 'e' empty with a format
  double number = 0;
  std::string text;
  std::string format;  // number format, from openpyxl only
  bool bold = false;
};
using SheetReading = std::map<std::string, CellReading>;

// Text for failure messages. A number 12.5 with format "0.00" shows as "n:12.500000 [0.00]", since
// std::to_string gives six decimals.
std::string describe(const CellReading& c) {
  return std::string(1, c.kind) + ":" + (c.kind == 'n' ? std::to_string(c.number) : c.text) + " [" + c.format +
         (c.bold ? ", bold" : "") + "]";
}

bool sameCell(const CellReading& a, const CellReading& b) {
  if (a.kind != b.kind || a.format != b.format || a.bold != b.bold) return false;
  // The tolerance is relative and scaled by the larger of 1 and |a|. So 12.5 may differ by
  // 1.25e-11, and 0.001 by 1e-12. Cells that are not numbers compare by exact text.
  if (a.kind == 'n') return std::fabs(a.number - b.number) <= 1e-12 * std::max(1.0, std::fabs(a.number));
  return a.text == b.text;
}

// Reports cells that are missing, different or unexpected on one sheet, each labelled with the
// sheet's name.
void expectSameSheet(const SheetReading& actual, const SheetReading& expected, const std::string& sheet) {
  // At most ten failures are reported per sheet, so a shifted table doesn't flood the log. The
  // counter keeps growing past ten.
  int reported = 0;
  for (const auto& [name, cell] : expected) {
    const auto it = actual.find(name);
    if (it == actual.end()) {
      if (reported++ < 10) ADD_FAILURE() << sheet << "!" << name << " missing, expected " << describe(cell);
    } else if (!sameCell(it->second, cell)) {
      if (reported++ < 10)
        ADD_FAILURE() << sheet << "!" << name << " is " << describe(it->second) << ", expected " << describe(cell);
    }
  }
  // The second pass finds cells that the reader shows but the expectation lacks.
  for (const auto& [name, cell] : actual)
    if (!expected.contains(name) && reported++ < 10)
      ADD_FAILURE() << sheet << "!" << name << " unexpected " << describe(cell);
}

// One range write of the report, kept to work out what the readers must see: an array, or one value written
// to every cell of the range.
struct Written {
  // One-based sheet number, as passed to worksheet().
  int sheet;
  RangeRef range;
  ValueArray values;
  // When set, this value goes to every cell of `range`, and `values` is ignored.
  std::optional<Value> one{};
};

// `reading` of the template with the written ranges in place: a cell with a value shows it (a
// text that reads as a number as the number), an emptied cell keeps only its template format.
void overlay(std::vector<SheetReading>& sheets, const std::vector<Written>& writes, const std::string& newCellFormat) {
  // Writes are applied in order, so a later write to the same cells overrides an earlier one, as
  // in the workbook.
  for (const Written& w : writes) {
    // at() throws if a write names a sheet that the reading lacks.
    SheetReading& sheet = sheets.at(static_cast<std::size_t>(w.sheet - 1));
    for (std::uint32_t r = 0; r < w.range.rows(); ++r) {
      for (std::uint32_t c = 0; c < w.range.columns(); ++c) {
        const std::string name = cellName({w.range.first.row + r, w.range.first.column + c});
        // Cells of the range beyond the array's rows or columns get no value, so they end up
        // emptied.
        const Value* value = w.one                                           ? &*w.one
                             : r < w.values.rows() && c < w.values.columns() ? &w.values.at(r, c)
                                                                             : nullptr;
        const auto held = sheet.find(name);
        // A cell that the template didn't have starts with `newCellFormat`, the format the reader
        // shows for new cells.
        CellReading cell = held == sheet.end() ? CellReading{'e', 0, "", newCellFormat, false} : held->second;
        // The cell starts empty. Only a text, integer or number value fills it, so any other value
        // leaves it empty.
        cell.kind = 'e';
        cell.text.clear();
        if (value && value->text()) {
          // Text that reads as a number with "." is expected as that number, since the workbook is
          // opened with '.'. For example, "12.5" becomes 12.5, while "01.02.23" stays text.
          const auto number = numberFromText(*value->text(), ".");
          cell.kind = number ? 'n' : 's';
          cell.number = number.value_or(0);
          if (!number) cell.text = *value->text();
        } else if (value && value->integer()) {
          cell.kind = 'n';
          cell.number = static_cast<double>(*value->integer());
        } else if (value && value->number()) {
          cell.kind = 'n';
          cell.number = *value->number();
        }
        // An emptied cell that the template never had is not expected at all.
        if (cell.kind == 'e' && held == sheet.end()) continue;
        // An emptied cell whose template value had no format disappears from the reading.
        // Otherwise it stays, empty, with its template format.
        if (cell.kind == 'e' && held->second.kind != 'e' && held->second.format.empty())
          sheet.erase(held);
        else
          sheet[name] = cell;
      }
    }
  }
}

// A 1x1 array holding `value`, for single-cell writes.
ValueArray single(Value value) {
  ValueArray values(1, 1);
  values.at(0, 0) = std::move(value);
  return values;
}

// The report: single cells on sheet 1, the overload table on sheet 2, four coordinate tables on
// sheet 3, the operative table on sheet 4, as the largest report writes them.
std::vector<Written> reportWrites() {
  // The decimal point the table helpers format numbers with, matching the '.' the workbook is
  // opened with.
  const std::string point = ".";
  std::vector<Written> writes;
  // Appends an array write and leaves `one` unset.
  const auto add = [&](int sheet, const char* first, const char* last, ValueArray values) {
    writes.push_back({sheet, rangeFromNames(first, last), std::move(values)});
  };
  // Covers XML-special characters, a leading space, an escape-like and date-like text, a
  // number-like text, an integer, and a double sum that is not exactly 0.3.
  add(1, "B3", "B3", single("ООО «Кран & Ко» <тест>"));
  add(1, "B4", "B4", single("12.5"));
  add(1, "C3", "C3", single(" пробел впереди"));
  add(1, "D3", "D3", single("_x0041_ и 01.02.23"));
  add(1, "E3", "E3", single(std::int64_t{-32768}));
  add(1, "F3", "F3", single(0.1 + 0.2));
  // One text into ranges of many cells, held once in the shared strings after the template's own.
  writes.push_back({1, rangeFromNames("C4", "F5"), ValueArray(0, 0), Value(" Кран № 7, текст для всех")});
  // The same text fills two columns by 60 rows on sheet 3, and a number-like text fills D1:D60.
  writes.push_back({3, rangeFromNames("B1", "C60"), ValueArray(0, 0), Value(" Кран № 7, текст для всех")});
  writes.push_back({3, rangeFromNames("D1", "D60"), ValueArray(0, 0), Value("12.5")});
  // A5:D3204 is 3200 rows by 4 columns. Any cells past the array the helper returns are emptied by
  // the overlay rule.
  add(2, "A5", "D3204", test::overloadTable(2500, point));
  add(3, "B14", "C53", test::coordinateTable(40, 40, point));
  add(3, "F14", "G53", test::coordinateTable(3, 40, point));
  add(3, "J14", "K33", test::coordinateTable(0, 20, point));
  add(3, "N14", "O33", test::coordinateTable(20, 20, point));
  // A7:BX7174 is 7168 rows by 76 columns. The operative table fills it from row 7 on.
  add(4, "A7", "BX7174", test::operativeTable(7000, point));
  return writes;
}

// A fixture shared by the reader suites. It writes the report into a temporary folder and keeps
// the writes so expectations can be derived from them.
class Interop : public testing::Test {
 protected:
  // The folder and locale are set before the workbook opens, and every write comes before show(),
  // which gives the path of the file the readers open.
  static void SetUpTestSuite() {
    folder = std::make_unique<test::TemporaryFolder>();
    // A fixed English locale, so the report doesn't depend on the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Application& application = Application::instance();
    application.setProgramFolder(folder->path());
    application.setOpener({});
    auto workbook = application.openWorkbook(test::templatePath(), '.');
    // Held on the heap so it lives for the whole suite. TearDownTestSuite frees it.
    writes = new std::vector<Written>(reportWrites());
    for (const Written& w : *writes) {
      // The corners are turned back into names because range() takes names.
      Range range = workbook->worksheet(w.sheet).range(cellName(w.range.first), cellName(w.range.last));
      if (w.one)
        range.setValue(*w.one);
      else
        range.setValue(w.values);
    }
    report = workbook->show();
  }
  // Frees the writes and drops the temporary folder holding the report.
  static void TearDownTestSuite() {
    delete writes;
    folder.reset();
  }

  static inline std::unique_ptr<test::TemporaryFolder> folder;
  static inline std::vector<Written>* writes = nullptr;
  static inline std::filesystem::path report;
};

// ---- LibreOffice Calc: converts the template and the workbook to flat XML, once.

std::string paragraphText(pugi::xml_node paragraph) {
  // Spaces stored as text:s are expanded by their count, which defaults to 1. Tabs and line breaks
  // become characters, and other elements such as spans are read recursively.
  std::string text;
  for (pugi::xml_node n = paragraph.first_child(); n; n = n.next_sibling()) {
    const std::string_view name = n.name();
    if (n.type() == pugi::node_pcdata)
      text += n.value();
    else if (name == "text:s")
      text.append(n.attribute("text:c").as_uint(1), ' ');
    else if (name == "text:tab")
      text += '\t';
    else if (name == "text:line-break")
      text += '\n';
    else
      text += paragraphText(n);
  }
  return text;
}

// Only float and string cells get a kind. Other value types stay 'e', which readFlatXml drops.
CellReading flatCell(pugi::xml_node cell) {
  CellReading reading;
  const std::string_view type = cell.attribute("office:value-type").value();
  if (type == "float") {
    reading.kind = 'n';
    reading.number = cell.attribute("office:value").as_double();
  } else if (type == "string") {
    reading.kind = 's';
    // Paragraphs are joined with newlines, so a cell of two paragraphs "a" and "b" reads "a\nb".
    for (pugi::xml_node p = cell.child("text:p"); p; p = p.next_sibling("text:p")) {
      if (!reading.text.empty()) reading.text += '\n';
      reading.text += paragraphText(p);
    }
  }
  return reading;
}

// Every cell with a value, and "<cell>#merged" for a merged heading, of every sheet.
std::vector<SheetReading> readFlatXml(const std::filesystem::path& path) {
  pugi::xml_document document;
  // On a load failure the document is empty and gives no sheets, so SetUp's size check fails too.
  EXPECT_TRUE(document.load_file(path.c_str())) << path;
  std::vector<SheetReading> sheets;
  const auto tables = document.select_nodes("//table:table");
  for (const auto& table : tables) {
    SheetReading& sheet = sheets.emplace_back();
    std::uint32_t r = 0;
    // The descendant search also reaches rows nested inside row groups.
    for (const auto& rowHit : table.node().select_nodes(".//table:table-row")) {
      const pugi::xml_node row = rowHit.node();
      // A repeated cell on a repeated row stands for every cell it covers. A cell repeated 3 times
      // on a row repeated 2 times fills six names, but only when it has a value.
      const std::uint32_t rowRepeat = row.attribute("table:number-rows-repeated").as_uint(1);
      std::uint32_t c = 0;
      for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
        const std::uint32_t repeat = cell.attribute("table:number-columns-repeated").as_uint(1);
        const CellReading reading = flatCell(cell);
        if (reading.kind != 'e')
          for (std::uint32_t i = 0; i < rowRepeat; ++i)
            for (std::uint32_t j = 0; j < repeat; ++j) sheet[cellName({r + i, c + j})] = reading;
        // A merge is recorded as a text cell holding its span. A heading across A:F gives
        // "A1#merged" = "6".
        if (const auto spanned = cell.attribute("table:number-columns-spanned").as_uint(1); spanned > 1)
          sheet[cellName({r, c}) + "#merged"] = CellReading{'s', 0, std::to_string(spanned), "", false};
        c += repeat;
      }
      r += rowRepeat;
    }
  }
  return sheets;
}

// Reads the template and the report through Calc's flat XML conversion, once per suite.
class LibreOffice : public Interop {
 protected:
  static void SetUpTestSuite() {
    Interop::SetUpTestSuite();
    // Without soffice, `available` stays false and every test skips in SetUp.
    if (!test::libreOfficeInstalled()) return;
    const auto out = folder->path() / "flat";
    const auto templateCopy = folder->path() / "template.xltx";
    // Copied under this name so the converted file is template.fods, next to the report's own.
    std::filesystem::copy_file(test::templatePath(), templateCopy);
    // Both files are converted in one run, with a profile folder kept inside the temporary folder.
    test::convertWithLibreOffice({templateCopy, report}, "fods", out, folder->path() / "profile");
    templateSheets = readFlatXml(out / "template.fods");
    reportSheets = readFlatXml(out / (report.stem().string() + ".fods"));
    available = true;
  }

  void SetUp() override {
    if (!available) GTEST_SKIP() << "LibreOffice Calc (soffice) is not installed";
    // Four sheets each, matching sheets 1 to 4 used by reportWrites.
    ASSERT_EQ(reportSheets.size(), 4u);
    ASSERT_EQ(templateSheets.size(), 4u);
  }

  static inline bool available = false;
  static inline std::vector<SheetReading> templateSheets;
  static inline std::vector<SheetReading> reportSheets;
};

TEST_F(LibreOffice, ReadsTheWrittenValuesAndTheTemplatesCells) {
  std::vector<SheetReading> expected = templateSheets;
  // Calc's reading carries no formats, so new cells expect an empty one.
  overlay(expected, *writes, "");
  // Formulas are recalculated when the workbook is opened.
  double overloadSum = 0;
  // The expected B6 is the sum of every number in column B of sheet 2 from row index 4 (B5) down.
  for (const auto& [name, cell] : expected[1])
    if (name.starts_with('B') && cell.kind == 'n' && parseCellName(name)->row >= 4) overloadSum += cell.number;
  // Sheet 1's formula cells B5 and B6 are expected at their recalculated values.
  expected[0]["B5"].number = 25;
  expected[0]["B6"].number = overloadSum;
  for (std::size_t s = 0; s < expected.size(); ++s)
    expectSameSheet(reportSheets[s], expected[s], std::to_string(s + 1));
}

TEST_F(LibreOffice, RecalculatesFormulasAndKeepsMergedHeadings) {
  EXPECT_EQ(reportSheets[0].at("B5").number, 25);
  EXPECT_NE(reportSheets[0].at("B6").number, 0);
  // The first merged heading spans 6 columns on sheet 1 and 10 on sheet 4.
  EXPECT_EQ(reportSheets[0].at("A1#merged").text, "6");
  EXPECT_EQ(reportSheets[3].at("A1#merged").text, "10");
  EXPECT_EQ(reportSheets[3].at("BX7006").kind, 'n');  // the last record of the operative table
  // A7007 is the first row after the last record at row 7006. Rows of A7:BX7174 after the table's
  // records get no value.
  EXPECT_FALSE(reportSheets[3].contains("A7007"));
}

// ---- openpyxl: dumps the template and the workbook as JSON.

struct OpenpyxlReading {
  // The reader's whole JSON output, kept for the layout comparisons.
  QJsonObject document;
  std::vector<SheetReading> sheets;
};

// Each cell entry: [kind, value, number format, bold].
OpenpyxlReading readWithOpenpyxl(const std::filesystem::path& path) {
  OpenpyxlReading reading;
  reading.document = test::runReaderScript(ZEL_OPENPYXL_READER, {path.string()});
  for (const QJsonValue sheet : reading.document["sheets"].toArray()) {
    SheetReading& cells = reading.sheets.emplace_back();
    const QJsonObject all = sheet.toObject()["cells"].toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
      const QJsonArray entry = it.value().toArray();
      const test::ReadCell read = test::readCell(entry);
      // entry[2] is the number format and entry[3] is bold. readCell decodes the kind and value.
      cells[it.key().toStdString()] =
          CellReading{read.kind, read.number, read.text, entry[2].toString().toStdString(), entry[3].toBool()};
    }
  }
  return reading;
}

class Openpyxl : public Interop {
 protected:
  static void SetUpTestSuite() {
    Interop::SetUpTestSuite();
    // Without openpyxl, `available` stays false and the tests skip.
    if (!test::openpyxlInstalled()) return;
    templateReading = readWithOpenpyxl(test::templatePath());
    reportReading = readWithOpenpyxl(report);
    available = true;
  }

  void SetUp() override {
    if (!available) GTEST_SKIP() << "python3-openpyxl is not installed";
    ASSERT_EQ(reportReading.sheets.size(), 4u);
  }

  static inline bool available = false;
  static inline OpenpyxlReading templateReading;
  static inline OpenpyxlReading reportReading;
};

TEST_F(Openpyxl, ReadsTheWrittenValuesWithTheTemplatesFormats) {
  std::vector<SheetReading> expected = templateReading.sheets;
  // openpyxl reports "General" for cells the template lacks.
  overlay(expected, *writes, "General");
  expected[0]["D3"].text = "_x005F_x0041_ и 01.02.23";  // openpyxl leaves the escapes of texts as they stand
  for (std::size_t s = 0; s < expected.size(); ++s)
    expectSameSheet(reportReading.sheets[s], expected[s], std::to_string(s + 1));
  // B4, written as the text "12.5", must keep the template's "0.00" format.
  EXPECT_EQ(reportReading.sheets[0].at("B4").format, "0.00");
}

// Defined names, and each sheet's title, merges, widths, heights, orientation, header and footer,
// must match the template's exactly.
TEST_F(Openpyxl, KeepsEverythingElseOfTheTemplate) {
  EXPECT_EQ(reportReading.document["definedNames"], templateReading.document["definedNames"]);
  const QJsonArray before = templateReading.document["sheets"].toArray();
  const QJsonArray after = reportReading.document["sheets"].toArray();
  ASSERT_EQ(before.size(), after.size());
  for (qsizetype s = 0; s < before.size(); ++s) {
    for (const char* key : {"title", "merged", "widths", "heights", "orientation", "header", "footer"}) {
      // On a mismatch the report's value is printed as a JSON array.
      EXPECT_EQ(after[s].toObject()[key], before[s].toObject()[key])
          << "sheet " << s + 1 << " " << key << ": "
          << QJsonDocument(after[s].toObject()[key].toArray()).toJson().toStdString();
    }
  }
  // Guards against both readings being empty alike: sheet 1's first merge must be A1:F1.
  EXPECT_EQ(before[0].toObject()["merged"].toArray().first().toString(), "A1:F1");
}

// ---- Python's zip reader: every part back as it was written, its checksum and sizes right.

TEST(ZipReaders, PythonReadsEveryPartBack) {
  // Skips when python3 can't import zipfile.
  if (run(shellQuote(ZEL_PYTHON3) + " -c 'import zipfile' 2>/dev/null") != 0) GTEST_SKIP() << "python3 missing";
  std::string large;
  // Repeats rows until the part exceeds 300000 bytes, well past the 100000 given to write().
  for (int i = 0; large.size() < 300000; ++i) large += "<row r=\"" + std::to_string(i) + "\"><c><v>1</v></c></row>";
  // Includes a non-ASCII part name and an empty part.
  ZipPackage package;
  package.set("[Content_Types].xml", "<Types/>");
  package.set("xl/Лист с именем.xml", "<worksheet>текст</worksheet>");
  package.set("xl/empty.xml", "");
  package.set("xl/worksheets/sheet1.xml", large);
  const test::TemporaryFolder folder;
  const auto path = folder.path() / "package.zip";
  test::writeFile(path, package.write({100000, 1, 6}));  // the large part at the fastest level

  // testzip reads each member and checks its CRC, returning None when all pass. The script prints
  // each name with its compression method and text.
  const char* script =
      "import json, sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "print(json.dumps({i.filename: [i.compress_type, z.read(i).decode()] for i in z.infolist()}))\n";
  std::string output;
  // Standard error is merged into the output so a Python traceback shows on failure.
  ASSERT_EQ(
      run(shellQuote(ZEL_PYTHON3) + " -c " + shellQuote(script) + " " + shellQuote(path.string()) + " 2>&1", &output),
      0)
      << output;
  const QJsonObject parts = QJsonDocument::fromJson(QByteArray::fromStdString(output)).object();
  // Exactly the four parts written must come back.
  ASSERT_EQ(parts.size(), 4) << output.substr(0, 2000);
  // Every part, even the empty one, must be deflated and read back byte for byte.
  for (const std::string& name : package.names()) {
    const QJsonArray entry = parts[QString::fromStdString(name)].toArray();
    EXPECT_EQ(entry[0].toInt(), 8) << name;  // deflated
    EXPECT_EQ(entry[1].toString().toStdString(), package.part(name)) << name;
  }
}

}  // namespace
}  // namespace zel::automation
