#include <gtest/gtest.h>

#include <string>

#include "reports/automation/workbook_document.h"
#include "reports/automation/zip_package.h"
#include "tools/templatebuild/template_source.h"

namespace zel::tools {
namespace {

// Fields are read by position: every TAB counts, so an empty field keeps its place, and a line that does
// not read as its instruction says is refused with its file, line and column.
TEST(TemplateBuilder, RefusesASourceNamingTheLineAndColumn) {
  struct Case {
    std::string source;
    int line;
    int column;
  };
  const Case cases[] = {
      {"cell\tA1\tx\n", 1, 1},
      {"# c\n\nsheet\tS\ncell\tA0\tx\n", 4, 6},
      {"sheet\tS\ncell\tA1\tx\tnostyle\n", 2, 11},
      {"sheet\tS\ncell\tA1\tЯчейка\tnostyle\n", 2, 16},  // columns count characters, not bytes
      {"sheet\tS\ncell\tA1\tx\t\n", 2, 11},              // an empty style field
      {"sheet\tS\ncell\tA1\tx\thead\tmore\n", 2, 16},
      {"sheet\tS\ncell\tA1\n", 2, 8},
      {"sheet\tS\ncell\t\tx\n", 2, 6},
      {"style\ts\tGeneral\tshiny\n", 1, 17},
      {"style\ts\t\tbold\n", 1, 9},
      {"style\ts\tGeneral\nstyle\ts\t0\n", 2, 7},
      {"sheet\tS\ncolumn\tC:A\t5\n", 2, 8},
      {"sheet\tS\ncolumn\tA\t-5\n", 2, 10},
      {"sheet\tS\ncolumn\tA1\t5\n", 2, 8},
      {"sheet\tS\ncolumn\tA\t\t5\n", 2, 10},  // a second TAB is an empty width, not a wider gap
      {"sheet\tS\nrow\tx\t12\n", 2, 5},
      {"sheet\tS\nprint\tsideways\n", 2, 7},
      {"sheet\tS\nprint\tportrait\t6:5\n", 2, 16},
      {"sheet\tS\nprint\tportrait\t5:6\tA\n", 2, 20},
      {"sheet\tS\nmerge\tA1\n", 2, 7},
      {"sheet\tS\nmerge\tA1:B\n", 2, 10},
      {"sheet\tS\nblink\tA1\n", 2, 1},
      {"sheet\n", 1, 6},
      {"# nothing\n", 2, 1},
  };
  for (const Case& c : cases) {
    try {
      parseTemplateSource(c.source, "t.txt");
      ADD_FAILURE() << c.source;
    } catch (const TemplateSourceError& error) {
      EXPECT_EQ(error.line(), c.line) << c.source << error.what();
      EXPECT_EQ(error.column(), c.column) << c.source << error.what();
      const std::string expected = "t.txt:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ";
      EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected);
    }
  }
}

TEST(TemplateBuilder, ReadsAnEmptyTextAsAnEmptyStyledCell) {
  const auto source = parseTemplateSource(
      "style\tsection\tGeneral\tbold\tgrey\n"
      "sheet\tS\n"
      "cell\tB3\t\tsection\n"
      "cell\tB4\t\n"
      "cell\tB5\tsection\n");
  const auto& cells = source.sheets.at(0).cells;
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].text, "");
  EXPECT_EQ(cells[0].style, 1u);
  EXPECT_EQ(cells[1].text, "");
  EXPECT_EQ(cells[1].style, 0u);
  EXPECT_EQ(cells[2].text, "section");
  EXPECT_EQ(cells[2].style, 0u);
}

TEST(TemplateBuilder, MakesATemplateThatTheEngineOpensAndFills) {
  const std::string source =
      "style\thead\tGeneral\tbold\tborder\n"
      "style\tn2\t0.00\n"
      "sheet\tПервый 'лист'\n"
      "cell\tA1\tЗаголовок\thead\n"
      "cell\tB2\t12.5\n"
      "merge\tA1:C1\n"
      "sheet\tВторой\n"
      "column\tA:B\t9\tn2\n"
      "freeze\tA7\n"
      "print\tlandscape\t5:6\n";
  automation::WorkbookDocument document(buildTemplate(parseTemplateSource(source)), "test");
  ASSERT_EQ(document.worksheetCount(), 2);
  const std::string saved = document.save();
  automation::WorkbookDocument reopened(saved, "saved");
  EXPECT_EQ(reopened.worksheetCount(), 2);
}

// A spreadsheet program draws the frame of a merged range from each of its cells, so every cell of the range
// carries the style of its first cell; a cell that the source styles keeps its own style, and a range whose
// first cell the source leaves out gets no cells.
TEST(TemplateBuilder, MergedRangesTakeTheStyleOfTheirFirstCellInEveryCell) {
  const std::string built =
      buildTemplate(parseTemplateSource("style\tgroup\tGeneral\tbold\tborder\tgrey\n"
                                        "style\tplain\tGeneral\n"
                                        "sheet\tS\n"
                                        "cell\tA1\tИдентификация\tgroup\n"
                                        "merge\tA1:C2\n"
                                        "cell\tB2\t\tplain\n"
                                        "merge\tE1:F1\n"));
  const std::string sheet = automation::ZipPackage::read(built).part("xl/worksheets/sheet1.xml");
  for (const char* cell : {"B1", "C1", "A2", "C2"})
    EXPECT_NE(sheet.find("<c r=\"" + std::string(cell) + "\" s=\"1\"/>"), std::string::npos) << cell << sheet;
  EXPECT_NE(sheet.find("<c r=\"B2\" s=\"2\"/>"), std::string::npos) << sheet;
  EXPECT_EQ(sheet.find("r=\"E1\""), std::string::npos) << sheet;
  EXPECT_EQ(sheet.find("r=\"F1\""), std::string::npos) << sheet;
  automation::WorkbookDocument document(built, "t");
  EXPECT_EQ(document.worksheetCount(), 1);
}

// A sheet that fits one A4 page wide with its 10 pt text at no less than 7 pt is fitted to it; a wider one
// prints at 80 % in pages read across, then down, breaking where the source says and repeating its key
// columns beside its header rows.
TEST(TemplateBuilder, PrintsNarrowSheetsFittedAndWideOnesAcrossThenDown) {
  const std::string built =
      buildTemplate(parseTemplateSource("sheet\tNarrow\n"
                                        "column\tA:C\t30\n"
                                        "print\tportrait\t4:4\n"
                                        "sheet\tWide\n"
                                        "column\tA:A\t17\n"
                                        "column\tB:BI\t3.5\n"
                                        "break\tAA\n"
                                        "print\tlandscape\t5:6\tA:A\n"));
  const auto package = automation::ZipPackage::read(built);
  const std::string narrow = package.part("xl/worksheets/sheet1.xml");
  EXPECT_NE(narrow.find("<pageSetUpPr fitToPage=\"1\"/>"), std::string::npos);
  EXPECT_NE(narrow.find("fitToWidth=\"1\" fitToHeight=\"0\" orientation=\"portrait\""), std::string::npos);
  const std::string wide = package.part("xl/worksheets/sheet2.xml");
  EXPECT_EQ(wide.find("fitToPage"), std::string::npos);
  EXPECT_NE(wide.find("scale=\"80\" pageOrder=\"overThenDown\" orientation=\"landscape\""), std::string::npos);
  EXPECT_NE(wide.find("<colBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"26\""), std::string::npos);
  const std::string workbook = package.part("xl/workbook.xml");
  EXPECT_NE(workbook.find("localSheetId=\"0\">'Narrow'!$4:$4<"), std::string::npos) << workbook;
  EXPECT_NE(workbook.find("localSheetId=\"1\">'Wide'!$A:$A,'Wide'!$5:$6<"), std::string::npos) << workbook;
}

// A text written into a cell formatted as Text stays a text, leading zeros and all, as a spreadsheet program
// keeps what is typed into such a cell; elsewhere a text that reads as a number becomes the number. The
// Text format may be the built-in one or one that the workbook defines with the code "@".
TEST(TemplateBuilder, CellsFormattedAsTextKeepWrittenCodesAsText) {
  const std::string built =
      buildTemplate(parseTemplateSource("style\tcode\t@\tborder\n"
                                        "style\ttenths\t0.0\n"
                                        "sheet\tS\n"
                                        "column\tC:C\t9\tcode\n"
                                        "cell\tA1\t\tcode\n"
                                        "cell\tB1\t\ttenths\n"));
  // The builder defines "@" itself; the same workbook with the built-in Text format in its place.
  auto package = automation::ZipPackage::read(built);
  std::string styles = package.part("xl/styles.xml");
  const std::size_t custom = styles.find("numFmtId=\"164\" fontId");
  ASSERT_NE(custom, std::string::npos) << styles;
  styles.replace(custom, std::string_view("numFmtId=\"164\"").size(), "numFmtId=\"49\"");
  package.set("xl/styles.xml", styles);

  for (const std::string& bytes : {built, package.write()}) {
    automation::WorkbookDocument document(bytes, "t");
    automation::SheetData& data = document.worksheet(1).data();
    data.write(automation::rangeFromNames("A1", "A1"), automation::Value("01019553"), ",");
    data.write(automation::rangeFromNames("B1", "B1"), automation::Value("32,2"), ",");
    automation::ValueArray column(2, 1);
    column.at(0, 0) = automation::Value("007");
    column.at(1, 0) = automation::Value(7);
    data.write(automation::rangeFromNames("C1", "C2"), column, ",");
    const auto& row1 = data.rows().at(0).cells;
    ASSERT_EQ(row1.size(), 3u);
    EXPECT_EQ(row1[0].kind, automation::Cell::Kind::Text);
    EXPECT_EQ(data.text(row1[0]), "01019553");
    EXPECT_EQ(row1[1].kind, automation::Cell::Kind::Number);
    EXPECT_DOUBLE_EQ(row1[1].number, 32.2);
    EXPECT_EQ(row1[2].kind, automation::Cell::Kind::Text);
    EXPECT_EQ(data.text(row1[2]), "007");
    // What is written as a number stays a number.
    EXPECT_EQ(data.rows().at(1).cells.at(0).kind, automation::Cell::Kind::Integer);
  }
}

}  // namespace
}  // namespace zel::tools
