#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <variant>
#include <vector>

#include "reports/automation/error.h"
#include "reports/automation/number_text.h"
#include "reports/automation/worksheet_part.h"

namespace zel::automation {
namespace {

std::size_t unlimited = std::numeric_limits<std::size_t>::max();  // parse memory without a bound

// A worksheet as a spreadsheet program writes one: a formatted row 2 (s=7), a column style for
// C (s=5), a template text in B3 and a formula in D3.
constexpr const char* kSheet =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<dimension ref="A1:D3"/><cols><col min="3" max="3" width="9" style="5"/></cols><sheetData>)"
    R"(<row r="1" spans="1:1" ht="20"><c r="A1" s="1" t="s"><v>0</v></c></row>)"
    R"(<row r="2" s="7" customFormat="1"/>)"
    R"(<row r="3" spans="2:4"><c r="B3" s="2" t="s"><v>1</v></c><c r="D3" s="3"><f>B3*2</f><v>0</v></c></row>)"
    R"(</sheetData><mergeCells count="1"><mergeCell ref="A1:D1"/></mergeCells>)"
    R"(<headerFooter><oddHeader> &amp;CОтчет </oddHeader></headerFooter></worksheet>)";

std::string sheetDataOf(const std::string& xml) {
  const auto begin = xml.find("<sheetData>");
  const auto end = xml.find("</sheetData>");
  return xml.substr(begin + 11, end - begin - 11);
}

class SheetWrites : public testing::Test {
 protected:
  void write(const char* first, const char* last, const Value& value) {
    sheet.data().write(rangeFromNames(first, last), value, ".");
  }
  void write(const char* first, const char* last, const ValueArray& values) {
    sheet.data().write(rangeFromNames(first, last), values, ".");
  }
  std::string rows() { return sheetDataOf(sheet.text()); }

  WorksheetPart sheet{kSheet, "xl/worksheets/sheet1.xml", unlimited};
};

TEST_F(SheetWrites, UnwrittenSheetKeepsAllButItsFormulaResults) {
  std::string expected = kSheet;
  const std::string emptyRow = R"(<row r="2" s="7" customFormat="1"/>)";
  expected.replace(expected.find(emptyRow), emptyRow.size(), R"(<row r="2" s="7" customFormat="1"></row>)");
  const std::string formula = R"(<f>B3*2</f><v>0</v>)";
  expected.replace(expected.find(formula), formula.size(), R"(<f>B3*2</f>)");
  EXPECT_EQ(sheet.text(), expected);
  EXPECT_FALSE(sheet.data().changed());
}

TEST_F(SheetWrites, OneValueFillsTheRangeAndCellsKeepTheirStyle) {
  write("B3", "D3", "7");
  EXPECT_EQ(rows(),
            R"(<row r="1" spans="1:1" ht="20"><c r="A1" s="1" t="s"><v>0</v></c></row>)"
            R"(<row r="2" s="7" customFormat="1"></row>)"
            R"(<row r="3"><c r="B3" s="2"><v>7</v></c><c r="C3" s="5"><v>7</v></c><c r="D3" s="3"><v>7</v></c></row>)");
}

TEST_F(SheetWrites, NewCellsTakeTheRowFormatBeforeTheColumnFormat) {
  write("C2", "C2", "x");
  write("C5", "C5", 1);
  write("E5", "E5", 2.5);
  EXPECT_NE(
      rows().find(R"(<row r="2" s="7" customFormat="1"><c r="C2" s="7" t="inlineStr"><is><t>x</t></is></c></row>)"),
      std::string::npos);
  EXPECT_NE(rows().find(R"(<row r="5"><c r="C5" s="5"><v>1</v></c><c r="E5"><v>2.5</v></c></row>)"), std::string::npos);
}

TEST_F(SheetWrites, CellsAreSplicedInColumnOrder) {
  write("A3", "A3", "a");
  write("C3", "C3", "c");
  write("F3", "F3", "f");
  EXPECT_NE(rows().find(R"(<row r="3"><c r="A3" t="inlineStr"><is><t>a</t></is></c><c r="B3" s="2" t="s"><v>1</v></c>)"
                        R"(<c r="C3" s="5" t="inlineStr"><is><t>c</t></is></c><c r="D3" s="3"><f>B3*2</f></c>)"
                        R"(<c r="F3" t="inlineStr"><is><t>f</t></is></c></row>)"),
            std::string::npos)
      << rows();
}

TEST_F(SheetWrites, ArrayGoesFromTheTopLeftAndOnlyInsideTheRange) {
  ValueArray values(3, 3);  // one row and one column more than the range
  values.at(0, 0) = "1.5";
  values.at(0, 1) = "01.02.23";
  values.at(1, 1) = std::int64_t{-4};
  values.at(0, 2) = "outside";
  values.at(2, 0) = "outside";
  write("A7", "B8", values);
  EXPECT_NE(
      rows().find(R"(<row r="7"><c r="A7"><v>1.5</v></c><c r="B7" t="inlineStr"><is><t>01.02.23</t></is></c></row>)"
                  R"(<row r="8"><c r="B8"><v>-4</v></c></row>)"),
      std::string::npos)
      << rows();
  EXPECT_EQ(rows().find("outside"), std::string::npos);
  EXPECT_EQ(rows().find("r=\"9\""), std::string::npos);
}

TEST_F(SheetWrites, UnsetElementsEmptyTheirCells) {
  ValueArray values(1, 4);
  values.at(0, 0) = "new";
  write("A3", "D3", values);
  // B3's template text and D3's formula are gone, their formats stay; C3 has its column format.
  EXPECT_NE(rows().find(R"(<row r="3"><c r="A3" t="inlineStr"><is><t>new</t></is></c><c r="B3" s="2"/>)"
                        R"(<c r="C3" s="5"/><c r="D3" s="3"/></row>)"),
            std::string::npos)
      << rows();
}

TEST_F(SheetWrites, ArraySmallerThanTheRangeEmptiesTheRest) {
  write("A10", "B11", "old");
  ValueArray values(1, 1);
  values.at(0, 0) = "kept";
  write("A10", "B11", values);
  EXPECT_NE(rows().find(R"(<row r="10"><c r="A10" t="inlineStr"><is><t>kept</t></is></c></row>)"), std::string::npos);
  EXPECT_EQ(rows().find("old"), std::string::npos);
  EXPECT_EQ(rows().find("r=\"11\""), std::string::npos);
}

TEST_F(SheetWrites, LaterWritesReplaceEarlierOnes) {
  write("A7", "C9", "1");
  write("B8", "B8", "2");
  write("C7", "D7", "3");
  EXPECT_NE(rows().find(R"(<row r="7"><c r="A7"><v>1</v></c><c r="B7"><v>1</v></c><c r="C7" s="5"><v>3</v></c>)"
                        R"(<c r="D7"><v>3</v></c></row><row r="8"><c r="A8"><v>1</v></c><c r="B8"><v>2</v></c>)"),
            std::string::npos)
      << rows();
}

TEST_F(SheetWrites, DimensionCoversTheWrittenCells) {
  write("A7", "BX7174", 0);
  EXPECT_NE(sheet.text().find(R"(<dimension ref="A1:BX7174"/>)"), std::string::npos);
}

TEST_F(SheetWrites, TextsReadAsNumbersOnlyInTheirLocale) {
  sheet.data().write(rangeFromNames("A7", "A7"), Value("12,5"), ",");
  sheet.data().write(rangeFromNames("B7", "B7"), Value("12.5"), ",");
  EXPECT_NE(rows().find(R"(<c r="A7"><v>12.5</v></c><c r="B7" t="inlineStr"><is><t>12.5</t></is></c>)"),
            std::string::npos);
}

TEST(SheetTypedNumbers, AreWhatTheirTextsBecome) {
  const TypedNumber numbers[] = {{12.5, ','}, {-0.07, ','}, {0.100000001490116, ','}, {200, ','}, {0, ','}};
  // Column C takes style 5, formatted as Text here: it keeps the texts.
  const auto sheetOf = [&](bool typed) {
    WorksheetPart sheet{kSheet, "xl/worksheets/sheet1.xml", unlimited};
    sheet.data().setTextStyles({false, false, false, false, false, true});
    ValueArray values(std::size(numbers), 3);
    for (std::size_t r = 0; r < std::size(numbers); ++r)
      for (std::size_t c = 0; c < 3; ++c) values.at(r, c) = typed ? Value(numbers[r]) : Value(typedText(numbers[r]));
    sheet.data().write(rangeFromNames("A7", "C11"), values, ",");
    return sheetDataOf(sheet.text());
  };
  const std::string rows = sheetOf(true);
  EXPECT_EQ(rows, sheetOf(false));
  EXPECT_NE(rows.find(R"(<c r="A7"><v>12.5</v></c><c r="B7"><v>12.5</v></c>)"
                      R"(<c r="C7" s="5" t="inlineStr"><is><t>12,5</t></is></c>)"),
            std::string::npos);
}

TEST_F(SheetWrites, ValuesACellCannotHoldAreErrors) {
  EXPECT_THROW(write("A7", "A7", std::numeric_limits<double>::quiet_NaN()), AutomationError);
  EXPECT_THROW(write("A7", "A7", std::numeric_limits<double>::infinity()), AutomationError);
  EXPECT_THROW(write("A7", "A7", std::string(32768, 'x')), AutomationError);
  EXPECT_NO_THROW(write("A7", "A7", std::string(32767, 'x')));
  std::string cyrillic;
  for (int i = 0; i < 32767; ++i) cyrillic += "Ж";
  EXPECT_NO_THROW(write("A7", "A7", cyrillic));
  try {
    write("C7", "C7", std::numeric_limits<double>::infinity());
  } catch (const AutomationError& e) {
    EXPECT_STREQ(e.what(), "cell C7: the number is not finite");
  }
}

TEST(SheetParts, CellsAndRowsWithoutNumbersAreNamed) {
  WorksheetPart sheet(R"(<worksheet><sheetData><row><c><v>1</v></c><c s="2"><v>2</v></c></row>)"
                      R"(<row><c r="B2"><v>3</v></c></row></sheetData></worksheet>)",
                      "sheet", unlimited);
  sheet.data().write(rangeFromNames("A1", "A1"), Value(9), ".");
  EXPECT_EQ(sheetDataOf(sheet.text()), R"(<row r="1"><c r="A1"><v>9</v></c><c r="B1" s="2"><v>2</v></c></row>)"
                                       R"(<row r="2"><c r="B2"><v>3</v></c></row>)");
}

TEST(SheetParts, CellsOutOfColumnOrderAreKeptInColumnOrder) {
  // Other programs write a row's cells in any order; none of them is lost.
  WorksheetPart sheet(R"(<worksheet><sheetData><row r="1"><c r="C1"><v>3</v></c><c r="A1"><v>1</v></c></row>)"
                      R"(<row r="2"><c r="B2"><v>5</v></c><c><v>6</v></c><c r="A2"><v>4</v></c></row></sheetData>)"
                      R"(</worksheet>)",
                      "sheet", unlimited);
  sheet.data().write(rangeFromNames("B1", "B1"), Value(2), ".");
  EXPECT_EQ(sheetDataOf(sheet.text()),
            R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><v>2</v></c><c r="C1"><v>3</v></c></row>)"
            R"(<row r="2"><c r="A2"><v>4</v></c><c r="B2"><v>5</v></c><c r="C2"><v>6</v></c></row>)");
}

TEST(SheetParts, CellOrRowGivenTwiceIsADamagedTemplate) {
  const struct {
    const char* rows;
    const char* error;
  } cases[] = {
      {R"(<row r="1"><c r="A1"><v>1</v></c><c r="A1"><v>2</v></c></row>)", "gives cell A1 twice"},
      {R"(<row r="1"><c r="B1"/><c r="A1"/><c/></row>)", "gives cell B1 twice"},  // the third is B1
      {R"(<row r="3"><c r="A3"/></row><row r="3"><c r="B3"/></row>)", "gives row 3 twice"},
      {R"(<row r="2"/><row r="1"/><row/>)", "gives row 2 twice"},  // the third is row 2
  };
  for (const auto& c : cases) {
    try {
      WorksheetPart(std::string("<worksheet><sheetData>") + c.rows + "</sheetData></worksheet>",
                    "xl/worksheets/sheet1.xml", unlimited);
      ADD_FAILURE() << c.rows;
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.kind(), AutomationError::Kind::TemplateDamaged) << c.rows;
      EXPECT_EQ(e.place(), "xl/worksheets/sheet1.xml");
      EXPECT_EQ(std::string(e.what()), std::string("package part xl/worksheets/sheet1.xml ") + c.error);
    }
  }
}

TEST(SheetParts, WhatIsNoWorksheetIsAnError) {
  EXPECT_THROW(WorksheetPart("<workbook><sheetData/></workbook>", "s", unlimited), AutomationError);
  EXPECT_THROW(WorksheetPart("<worksheet/>", "s", unlimited), AutomationError);
  EXPECT_THROW(WorksheetPart("<worksheet><sheetData>", "s", unlimited), AutomationError);
  EXPECT_THROW(WorksheetPart("<worksheet><sheetData><row r=\"0\"/></sheetData></worksheet>", "s", unlimited),
               AutomationError);
  EXPECT_THROW(
      WorksheetPart("<worksheet><sheetData><row r=\"2\"><c r=\"A1\"/></row></sheetData></worksheet>", "s", unlimited),
      AutomationError);
  try {
    WorksheetPart("<worksheet><sheetData></worksheet>", "xl/worksheets/sheet2.xml", unlimited);
  } catch (const AutomationError& e) {
    EXPECT_NE(std::string(e.what()).find("xl/worksheets/sheet2.xml is not XML"), std::string::npos) << e.what();
  }
}

TEST_F(SheetWrites, LargeSheetIsHandedOnInBoundedPieces) {
  ValueArray values(20000, 30);
  for (std::size_t r = 0; r < values.rows(); ++r)
    for (std::size_t c = 0; c < values.columns(); ++c) values.at(r, c) = Value(std::to_string(r * c) + ".25");
  write("A5", "AD20004", values);
  // Takes pieces of 256 KB.
  struct Pieces final : PartText {
    Pieces() : PartText(std::size_t{1} << 18) { setText(room); }
    void takeText() override {
      ++count;
      largest = std::max(largest, room.size());
      joined += room;
      room.clear();
    }
    std::string room, joined;
    std::size_t count = 0, largest = 0;
  } pieces;
  sheet.write(pieces);
  const std::string joined = pieces.joined + pieces.room;
  EXPECT_GT(joined.size(), std::size_t{10} << 20);
  EXPECT_GT(pieces.count, 20u);
  EXPECT_LT(pieces.largest, std::size_t{1} << 20);
  EXPECT_EQ(joined, sheet.text());
  EXPECT_NE(joined.find(R"(<c r="AD20004"><v>579971.25</v></c></row></sheetData>)"), std::string::npos);
}

// A table handed over whole is kept as it is until the sheet is written out; the sheet must come out exactly
// as when the same writes are made cell by cell, also when later writes fall into the table's rows.
struct TableStep {
  const char* first;
  const char* last;
  std::variant<Value, ValueArray> what;
};

ValueArray table(std::size_t rows, std::size_t columns) {
  ValueArray values(rows, columns);
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      switch ((r + c) % 6) {
        case 0: values.at(r, c) = Value(std::to_string(r) + ".5"); break;  // reads as a number
        case 1: values.at(r, c) = Value(" text " + std::to_string(r)); break;
        case 2: values.at(r, c) = Value(static_cast<int>(r * c)); break;
        case 3: values.at(r, c) = Value(0.1 * static_cast<double>(r)); break;
        case 4: break;  // empties its cell
        case 5: values.at(r, c) = Value(""); break;
      }
    }
  }
  return values;
}

// A table as its source, which makes any window of rows from `values`.
TableSource sourceOf(ValueArray values) {
  auto held = std::make_shared<const ValueArray>(std::move(values));
  return {held->rows(), held->columns(), [held](std::size_t first, ValueArray& window) {
            for (std::size_t r = 0; r < window.rows() && first + r < held->rows(); ++r)
              for (std::size_t c = 0; c < window.columns(); ++c) window.at(r, c) = held->at(first + r, c);
          }};
}

// How the tables of the steps are handed to the sheet: copied, handed over whole, or as their source.
enum class Handing { Copied, Whole, Source };

// The sheet after `steps`, its tables handed over as `handing` says.
std::string sheetAfter(const std::vector<TableStep>& steps, Handing handing, std::size_t* rowsHeld = nullptr) {
  WorksheetPart sheet{kSheet, "xl/worksheets/sheet1.xml", unlimited};
  for (const TableStep& step : steps) {
    const RangeRef range = rangeFromNames(step.first, step.last);
    if (const auto* value = std::get_if<Value>(&step.what)) {
      sheet.data().write(range, *value, ".");
      continue;
    }
    const ValueArray& values = std::get<ValueArray>(step.what);
    switch (handing) {
      case Handing::Copied: sheet.data().write(range, values, "."); break;
      case Handing::Whole: sheet.data().write(range, ValueArray(values), "."); break;
      case Handing::Source: sheet.data().write(range, sourceOf(values), "."); break;
    }
  }
  if (rowsHeld) *rowsHeld = sheet.data().rows().size();
  return sheet.text();
}

TEST(SheetTables, TableKeptWholeComesOutAsWrittenCellByCell) {
  const std::vector<std::vector<TableStep>> cases = {
      // Over the template's rows: its cells beside and inside the table, a row format, a column format.
      {{"B1", "E1100", table(1100, 4)}},
      // An array smaller than its range: the rest is emptied.
      {{"A2", "E1200", table(1000, 4)}},
      // Cells written before the table, and after it into its rows, inside and beside it.
      {{"C5", "C5", Value("first")}, {"A3", "D1100", table(1098, 4)}, {"B7", "B7", Value("12,5")}},
      {{"A3", "D1100", table(1098, 4)}, {"F900", "G900", Value(3)}},
      // Two tables, the second over the end of the first, and one below both.
      {{"A1", "D1100", table(1100, 4)}, {"B1000", "C3100", table(2100, 2)}, {"A4000", "B6100", table(2101, 2)}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string byCells = sheetAfter(cases[i], Handing::Copied);
    for (const Handing handing : {Handing::Whole, Handing::Source}) {
      std::size_t rowsHeld = 0;
      EXPECT_EQ(sheetAfter(cases[i], handing, &rowsHeld), byCells) << "case " << i;
      if (i == 0) {
        EXPECT_EQ(rowsHeld, 3u);  // the template's rows only: the table is not made into cells
      }
    }
  }
}

// A table given by its source is made once, a window of rows at a time, as the sheet is written out: not to
// look for its errors, nor for the sheet's dimension. A window is small whether the table is tall or wide.
TEST(SheetTables, TableGivenByItsSourceIsMadeOnceAWindowAtATime) {
  struct Case {
    std::size_t rows, columns;
  };
  for (const Case c : {Case{5000, 4}, Case{40, 3000}}) {
    std::size_t largestWindow = 0, calls = 0, rowsMade = 0;
    TableSource source = sourceOf(table(c.rows, c.columns));
    source.fill = [fill = source.fill, &largestWindow, &calls, &rowsMade](std::size_t first, ValueArray& window) {
      ++calls;
      rowsMade += window.rows();
      largestWindow = std::max(largestWindow, window.rows());
      fill(first, window);
    };
    const std::string last =
        cellName({static_cast<std::uint32_t>(c.rows - 1), static_cast<std::uint32_t>(c.columns - 1)});
    WorksheetPart sheet{kSheet, "xl/worksheets/sheet1.xml", unlimited};
    sheet.data().write(rangeFromNames("A1", last), std::move(source), ".");
    EXPECT_EQ(rowsMade, 0u) << c.rows << " rows";
    const std::string text = sheet.text();
    EXPECT_EQ(rowsMade, c.rows) << c.rows << " rows";
    EXPECT_LE(largestWindow * c.columns, std::size_t{20000}) << c.rows << " rows";
    EXPECT_EQ(calls, (c.rows + largestWindow - 1) / largestWindow) << c.rows << " rows";
    EXPECT_EQ(text, sheetAfter({{"A1", last.c_str(), table(c.rows, c.columns)}}, Handing::Copied)) << c.rows << " rows";
  }
}

// A table's values are looked at as its rows are written out: the first that no cell holds, in the order of
// the rows, is the failure of writing its range, naming its cell, as when the same table is written cell by
// cell.
TEST(SheetTables, TableKeptWholeRaisesItsErrorsWhenWrittenOut) {
  ValueArray values = table(1100, 4);
  values.at(700, 2) = Value(std::numeric_limits<double>::infinity());
  values.at(900, 1) = Value(std::string(40000, 'x'));
  try {
    WorksheetPart(kSheet, "xl/worksheets/sheet1.xml", unlimited)
        .data()
        .write(rangeFromNames("A1", "D1100"), values, ".");
    ADD_FAILURE() << "cell by cell: no error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(std::string(e.what()), "cell C701: the number is not finite");
  }
  for (const Handing handing : {Handing::Whole, Handing::Source}) {
    WorksheetPart sheet{kSheet, "xl/worksheets/sheet1.xml", unlimited};
    if (handing == Handing::Whole)
      sheet.data().write(rangeFromNames("A1", "D1100"), ValueArray(values), ".");
    else
      sheet.data().write(rangeFromNames("A1", "D1100"), sourceOf(values), ".");
    try {
      sheet.text();
      ADD_FAILURE() << "no error";
    } catch (const AutomationError& e) {
      EXPECT_EQ(std::string(e.what()), "cell C701: the number is not finite");
      EXPECT_EQ(e.kind(), AutomationError::Kind::NotFinite);
      EXPECT_EQ(e.place(), "C701");
      EXPECT_EQ(e.range(), "A1:D1100");
    }
  }
}

}  // namespace
}  // namespace zel::automation
