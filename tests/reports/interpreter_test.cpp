/*
 * Runs interpretDescription over descriptions built from item lines and checks its effects through
 * a recording output. It hands each line to the reader that a table gives for the line's type word
 * (field 3), reports progress and status before each line, and selects sheet 1 after the last
 * line. The small readers here each move lineIndex in their own way, so the cases can show how the
 * loop advances, passes over unknown words, and turns a missing field or a bad_alloc into a
 * DescriptionError that names the line. Two cases use the built-in word table: one against empty
 * data, one writing into a real workbook.
 */
#include "reports/core/interpreter.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "recording_output.h"
#include "reports/automation/workbook_document.h"
#include "reports/core/cell_budget.h"
#include "tools/templatebuild/template_source.h"

namespace zel::reports {
namespace {

using test::ReaderFixture;
using test::Recorded;

// Readers for the tests: one writes a cell naming its line, one consumes its line and the next two,
// one shows its own status and leaves the line to the loop.
void writeLineCell(ReportContext& ctx) {
  // The value written is the line's own index, so writtenLines shows which lines ran; items start
  // at index 2, after the two head lines.
  ctx.out.writeCell("A1", "A1", automation::Value(ctx.lineIndex));
  // Stepping past its own line lets the interpreter go on to the next one; in the first case eight
  // items leave lineIndex at 10.
  ++ctx.lineIndex;
}
void consumeThree(ReportContext& ctx) { ctx.lineIndex += 3; }
// Changes the context's status text; the interpreter's later progress reports carry this text in
// place of the loading text.
void showOwnStatus(ReportContext& ctx) { showStatus(ctx, "Загрузка в MS Excel...", 50); }
// integerField throws a DescriptionError when field 9 is absent or is not a number, and the error
// cases expect that error to name field 9.
void readField9(ReportContext& ctx) {
  ctx.desc.integerField(ctx.lineIndex, 9);
  ++ctx.lineIndex;
}

// Stands for a reader that cannot get memory; the interpreter reports it as a DescriptionError
// with field -1 and its own reason text.
void runOutOfMemory(ReportContext&) { throw std::bad_alloc(); }

// Words are matched exactly: "Int " with a trailing space, "int" and " Int" find no entry, and
// "None" has an entry with no reader, so the interpreter passes over all of them.
const TypeWord kTable[] = {{"Int", writeLineCell},   {"Huge", runOutOfMemory}, {"Three", consumeThree},
                           {"Fixed", showOwnStatus}, {"Field9", readField9},   {"None", nullptr}};

std::string description(const std::vector<std::string>& items) {
  std::string text = "head\tt.xltx\r\nsecond\r\n";
  for (const std::string& item : items) text += item + "\r\n";
  return text;
}

// Collects only single-cell writes, and each must hold an integer, which writeLineCell supplies.
std::vector<std::int64_t> writtenLines(const test::RecordingOutput& out) {
  std::vector<std::int64_t> lines;
  for (const Recorded& event : out.only(Recorded::Kind::Cell)) lines.push_back(*event.value.integer());
  return lines;
}

TEST(Interpreter, ShowsProgressBeforeEachLineAndEndsOnSheetOne) {
  ReaderFixture f(description({"x\t\t\tInt", "x\t\t\tInt", "x\t\t\tInt", "x\t\t\tInt", "x\t\t\tInt", "x\t\t\tInt",
                               "x\t\t\tInt", "x\t\t\tInt"}));
  interpretDescription(f.ctx, kTable);
  EXPECT_EQ(f.out.progressValues(), (std::vector<int>{0, 20, 30, 40, 50, 60, 70, 80, 90}));
  EXPECT_EQ(f.out.only(Recorded::Kind::Status).front().from, kLoadingStatus);
  EXPECT_EQ(writtenLines(f.out), (std::vector<std::int64_t>{2, 3, 4, 5, 6, 7, 8, 9}));
  ASSERT_EQ(f.out.events.back().kind, Recorded::Kind::Sheet);
  EXPECT_EQ(f.out.events.back().number, 1);
  EXPECT_EQ(f.ctx.lineIndex, 10);
}

// An empty text, a head line alone, and both head lines all leave no item to run, so only the
// opening 0 is reported and sheet 1 is still selected.
TEST(Interpreter, TwoLinesInterpretNothing) {
  for (const char* text : {"", "head\tt.xltx", "head\tt.xltx\r\nsecond\r\n"}) {
    ReaderFixture f(text);
    interpretDescription(f.ctx, kTable);
    EXPECT_EQ(f.out.progressValues(), std::vector<int>{0}) << text;
    EXPECT_EQ(f.out.events.back().kind, Recorded::Kind::Sheet);
  }
}

TEST(Interpreter, PassesOverWordsWithoutAReader) {
  ReaderFixture f(description(
      {"x\t\t\tInt ", "x\t\t\tint", "x\t\t\t Int", "x\t\t\tNone", "x\t\t\tCycleInt", "x\t\t\tInt\textra", "x\t\t\t"}));
  interpretDescription(f.ctx, kTable);
  EXPECT_EQ(writtenLines(f.out), std::vector<std::int64_t>{7});
  EXPECT_EQ(f.ctx.lineIndex, 9);
}

TEST(Interpreter, AReaderMayConsumeSeveralLines) {
  ReaderFixture f(description({"x\t\t\tThree", "x\t\t\tInt", "x\t\t\tInt", "x\t\t\tInt"}));
  interpretDescription(f.ctx, kTable);
  EXPECT_EQ(writtenLines(f.out), std::vector<std::int64_t>{5});
  EXPECT_EQ(f.out.progressValues(), (std::vector<int>{0, 33, 83}));
}

TEST(Interpreter, AReadersStatusTextStaysForTheLinesAfterIt) {
  ReaderFixture f(description({"x\t\t\tInt", "x\t\t\tFixed", "x\t\t\tInt"}));
  interpretDescription(f.ctx, kTable);
  std::vector<std::string> texts;
  for (const Recorded& event : f.out.only(Recorded::Kind::Status)) texts.push_back(event.from);
  EXPECT_EQ(texts, (std::vector<std::string>{std::string(kLoadingStatus), std::string(kLoadingStatus),
                                             std::string(kLoadingStatus), "Загрузка в MS Excel...",
                                             "Загрузка в MS Excel..."}));
}

TEST(Interpreter, ALineWithoutATypeFieldEndsTheReportNamingIt) {
  struct Case {
    std::vector<std::string> items;
    int line, field;
  };
  // Field 3 is the type field, so a line of three fields or an empty line fails there; "nine" is
  // not an integer, and the second Field9 line ends before field 9.
  const Case cases[] = {
      {{"x\t\t\tInt", "x\t\tshort"}, 3, 3},
      {{"x\t\t\tInt", ""}, 3, 3},  // an empty item line
      {{"x\t\t\tField9\t1\t2\t3\t4\t5\tnine"}, 2, 9},
      {{"x\t\t\tField9\t1\t2"}, 2, 9},
  };
  for (const Case& c : cases) {
    ReaderFixture f(description(c.items));
    try {
      interpretDescription(f.ctx, kTable);
      ADD_FAILURE() << "no error";
    } catch (const DescriptionError& error) {
      EXPECT_EQ(error.line(), c.line);
      EXPECT_EQ(error.field(), c.field);
    }
    EXPECT_NE(f.out.events.back().kind, Recorded::Kind::Sheet);  // sheet 1 is not activated on an error
  }
}

TEST(Interpreter, RunningOutOfMemoryEndsTheReportNamingTheLine) {
  ReaderFixture f(description({"x\t\t\tInt", "x\t\t\tHuge"}));
  try {
    interpretDescription(f.ctx, kTable);
    ADD_FAILURE() << "no error";
  } catch (const DescriptionError& error) {
    EXPECT_EQ(error.line(), 3);
    EXPECT_EQ(error.field(), -1);
    EXPECT_EQ(error.reason(), "не хватило памяти");
  }
}

TEST(Interpreter, TablesAreBuiltOnlyForTheRecordsTheDataHolds) {
  // An empty data file holds no record of any ring: each reader still writes all its ranges, but with tables
  // of no rows (a ring table keeps its one empty row past the last record), bar the ONK-160Б coordinate
  // tables, whose entries are counted rather than checked (240 cells).
  const std::vector<std::vector<std::string>> cases = {
      {"x\t\t\tOper160C"},
      {"x\t\t\tOper160B"},
      {"x\t\t\tOper140"},
      {"x\t0\t1\tAddrCycle\t0\t500000\t1\tA1\tB500001\t8\t6\t0", "\t0\t\tCycleInt\t1\t1\t\t0"},
  };
  for (const auto& items : cases) {
    ReaderFixture f(description(items));
    // Uses the built-in word table rather than kTable; the fixture's data holds no records.
    interpretDescription(f.ctx);
    std::size_t cells = 0;
    const auto writes = f.out.only(Recorded::Kind::Cells);
    for (const Recorded& event : writes) cells += event.values.rows() * event.values.columns();
    EXPECT_FALSE(writes.empty()) << items[0];
    EXPECT_LE(cells, 240u) << items[0];
  }
}

// Writes into a workbook opened from a template, as the worker's connection does.
class DocumentOutput final : public ReportOutput {
 public:
  // The document is held by reference and must outlive this output; sheet 1 is current until
  // selectSheet changes it.
  explicit DocumentOutput(automation::WorkbookDocument& document) : document_(document) {}
  void selectSheet(int sheetIndex) override { sheet_ = sheetIndex; }
  void writeCell(std::string_view from, std::string_view to, automation::Value value) override {
    // Both writes address the range by its corner names and take "." as the decimal separator.
    document_.worksheet(sheet_).data().write(automation::rangeFromNames(from, to), value, ".");
  }
  void writeCells(std::string_view from, std::string_view to, automation::ValueArray values) override {
    document_.worksheet(sheet_).data().write(automation::rangeFromNames(from, to), std::move(values), ".");
  }
  void reportProgress(std::string_view, int) override {}

 private:
  automation::WorkbookDocument& document_;
  int sheet_ = 1;
};

// One line writes a value with a long prefix into a range of many cells: the text is one item of the
// workbook's shared strings, which every cell names, and its bytes count once in the report's budget.
TEST(Interpreter, ATextWrittenToARangeIsHeldOnceInTheWorkbook) {
  const std::string prefix(1000, 'x');
  // The prefix is field 9 and "!" is field 11; the expected shared string joins them around "ABC",
  // the data bytes that come before the zero byte.
  ReaderFixture f(description({"\t0\t\tChar\t4\t\t1\tA1\tZ40\t" + prefix + "\t\t!"}), {'A', 'B', 'C', 0});
  automation::WorkbookDocument document(tools::buildTemplate(tools::parseTemplateSource("sheet\tS\n")), "t.xltx");
  DocumentOutput out(document);
  // The same description and data as the fixture, but writes go to the workbook instead of to the
  // recording output.
  ReportContext ctx{f.desc, f.data, "ОНК-160М", "33", '.', {}, out};
  interpretDescription(ctx);
  // A1:Z40 is 26 columns by 40 rows, 1040 cells; the text is 1000 + 3 + 1 = 1004 bytes, counted
  // once for the whole range rather than once per cell.
  EXPECT_EQ(ctx.cellsClaimed, 26 * 40);
  EXPECT_EQ(ctx.textBytesClaimed, 1004);

  // The saved package is read back so that the worksheet and shared-strings parts can be searched
  // as XML text.
  const auto package = automation::ZipPackage::read(document.save());
  const std::string sheet = package.part("xl/worksheets/sheet1.xml");
  // No run of x in the worksheet shows the text is not stored inline; both corner cells name
  // shared string 0.
  EXPECT_EQ(sheet.find("xxx"), std::string::npos);
  EXPECT_NE(sheet.find(R"(<c r="A1" t="s"><v>0</v></c>)"), std::string::npos);
  EXPECT_NE(sheet.find(R"(<c r="Z40" t="s"><v>0</v></c>)"), std::string::npos);
  EXPECT_NE(package.part("xl/sharedStrings.xml").find("<si><t>" + prefix + "ABC!</t></si></sst>"), std::string::npos);
}

TEST(Interpreter, KnowsTheThirteenTypeWordsInOrder) {
  std::vector<std::string_view> words;
  // The order of the table is checked as a whole, not only its contents.
  for (const TypeWord& entry : typeWords()) words.push_back(entry.word);
  EXPECT_EQ(words, (std::vector<std::string_view>{"Int", "UShortInt", "ShortInt", "Char", "UChar", "Hex", "Time",
                                                  "Data", "Float", "AddrCycle", "Oper160C", "Oper160B", "Oper140"}));
}

}  // namespace
}  // namespace zel::reports
