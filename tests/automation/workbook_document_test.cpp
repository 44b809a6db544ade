/*
 * Tests WorkbookDocument and ZipPackage against the test template. Saving must turn the template
 * into an ordinary workbook, drop the calculation chain and formula results, copy untouched parts
 * byte for byte, and put texts written to ranges into shared strings. Damaged, oversized, deeply
 * nested or memory-hungry packages must each fail with an AutomationError that names the template
 * file and the part. The FromTemplate fixture keeps the template's raw parts next to a document
 * made from the same bytes, so tests compare what save produces with the original. The last tests
 * write parts that are produced in chunks, from several threads at once and after a failed write.
 */
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "reports/automation/error.h"
#include "reports/automation/workbook_document.h"
#include "test_support.h"

namespace zel::automation {
namespace {

using test::templateBytes;
using test::templateWithPart;

// These are only suffixes of the content types, found by substring, so one constant matches the
// whole application/vnd... name.
constexpr const char* kTemplateType = "spreadsheetml.template.main+xml";
constexpr const char* kWorkbookType = "spreadsheetml.sheet.main+xml";

// An empty result means the package opened. Otherwise the result is the error message, which
// starts with the file name given here.
std::string errorOf(std::string_view bytes) {
  try {
    WorkbookDocument document(bytes, "Отчет.xltx");
    return "";
  } catch (const AutomationError& e) {
    return e.what();
  }
}

// The compressed bytes of every part of a zip file, by name, as its central directory places them.
std::map<std::string, std::string> compressedParts(std::string_view zip) {
  // Reads an unsigned little-endian field of `bytes` bytes at `at`, starting from its highest
  // byte. For example, the bytes 50 4B 01 02 give 0x02014b50.
  const auto field = [&](std::size_t at, int bytes) {
    std::size_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(zip[at + i]);
    return value;
  };
  std::map<std::string, std::string> parts;
  // The zip end-of-central-directory record. Its field at offset 16 holds where the central
  // directory starts.
  const std::size_t end = zip.rfind("PK\x05\x06");
  // Walks the central directory entries for as long as each one starts with the central file
  // header signature.
  for (std::size_t at = field(end + 16, 4); field(at, 4) == 0x02014b50;) {
    // Central header offsets 20, 28 and 42 hold the compressed size, the name length and where the
    // entry's local header sits.
    const std::size_t compressed = field(at + 20, 4), nameSize = field(at + 28, 2), local = field(at + 42, 4);
    // The data follows the 30-byte local header and that header's own name and extra field. Their
    // lengths are read from the local header, because they may differ from the central copy.
    const std::size_t data = local + 30 + field(local + 26, 2) + field(local + 28, 2);
    parts[std::string(zip.substr(at + 46, nameSize))] = std::string(zip.substr(data, compressed));
    // Steps past the 46-byte fixed header, the name, the extra field (length at 30) and the
    // comment (length at 32).
    at += 46 + nameSize + field(at + 30, 2) + field(at + 32, 2);
  }
  return parts;
}

// Each test gets a fresh document. Its file name is the prefix that WorksheetsCountFromOne expects
// in error messages.
class FromTemplate : public testing::Test {
 protected:
  // Saves the document's current state and parses it again, so every call reflects the writes made
  // so far.
  ZipPackage saved() { return ZipPackage::read(document.save()); }

  ZipPackage original = ZipPackage::read(templateBytes());
  WorkbookDocument document{templateBytes(), "Отчет тест.xltx"};
};

TEST_F(FromTemplate, IsAnOrdinaryWorkbook) {
  // A precondition: the template really declares the template content type, so the checks below
  // show a change made by saving.
  ASSERT_NE(original.part("[Content_Types].xml").find(kTemplateType), std::string::npos);
  const ZipPackage package = saved();
  EXPECT_EQ(package.part("[Content_Types].xml").find(kTemplateType), std::string::npos);
  EXPECT_NE(
      package.part("[Content_Types].xml")
          .find(
              R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"),
      std::string::npos);
  // Saving leaves the document usable, with its four worksheets.
  EXPECT_EQ(document.worksheetCount(), 4);
}

TEST_F(FromTemplate, DropsTheCalculationChainAndRecalculatesOnLoad) {
  ASSERT_TRUE(original.contains("xl/calcChain.xml"));
  const ZipPackage package = saved();
  EXPECT_FALSE(package.contains("xl/calcChain.xml"));
  EXPECT_EQ(package.part("[Content_Types].xml").find("calcChain"), std::string::npos);
  // Only the calcChain relationship goes. The sheet4 relationship shows that the others stay.
  EXPECT_EQ(package.part("xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
  EXPECT_NE(package.part("xl/_rels/workbook.xml.rels").find("worksheets/sheet4.xml"), std::string::npos);
  // fullCalcOnLoad is appended to the template's calcPr, whose other attributes stay in their
  // order.
  EXPECT_NE(
      package.part("xl/workbook.xml")
          .find(R"(<calcPr iterateCount="100" refMode="A1" iterate="false" iterateDelta="0.001" fullCalcOnLoad="1"/>)"),
      std::string::npos);
}

TEST_F(FromTemplate, PartsNothingChangedAreByteIdentical) {
  // Worksheet 2 gets a 4 by 3200 range. As WorkbookKeepsWhatTheSheetHeldAroundTheWrittenCells
  // shows, a text that reads as a number with "." as its separator is stored as a number, so
  // sharedStrings.xml stays byte-identical.
  document.worksheet(2).data().write(rangeFromNames("A5", "D3204"), Value("1"), ".");
  document.worksheet(3);  // looked at, not written
  const ZipPackage package = saved();
  for (const std::string& name : original.names()) {
    // These parts are expected to change: the content types, the workbook and its relationships
    // are rewritten, calcChain is dropped, and sheet2 was written.
    if (name == "[Content_Types].xml" || name == "xl/workbook.xml" || name == "xl/_rels/workbook.xml.rels" ||
        name == "xl/calcChain.xml" || name == "xl/worksheets/sheet2.xml" ||
        name == "xl/worksheets/sheet1.xml")  // has formulas
      continue;
    ASSERT_TRUE(package.contains(name)) << name;
    EXPECT_EQ(package.part(name), original.part(name)) << name;
    // Copied as the template stored them, not inflated and deflated again.
    EXPECT_EQ(compressedParts(document.save())[name], compressedParts(templateBytes())[name]) << name;
  }
  // Guards against the write being lost, which would make the loop above pass trivially.
  EXPECT_NE(package.part("xl/worksheets/sheet2.xml"), original.part("xl/worksheets/sheet2.xml"));
  // There is one part fewer because only xl/calcChain.xml is dropped and nothing is added.
  EXPECT_EQ(package.names().size(), original.names().size() - 1);
}

TEST_F(FromTemplate, WorkbookKeepsWhatTheSheetHeldAroundTheWrittenCells) {
  document.worksheet(1).data().write(rangeFromNames("B4", "B4"), Value("12.5"), ".");
  const std::string sheet = saved().part("xl/worksheets/sheet1.xml");
  // Each item covers something that lies outside the cell data: merges, a shared-string cell, a
  // formula, page setup, an escaped header and column widths. The last one is row 4, which keeps
  // its attributes and its A4 cell, while the new B4 follows A4 with the template's style s="4".
  for (
      const char* kept :
      {R"(<mergeCell ref="A1:F1"/>)", R"(<c r="A1" s="1" t="s"><v>0</v></c>)",
       R"(<c r="B5" s="4"><f aca="false">B4*2</f></c>)", R"(orientation="landscape")",
       R"(<oddHeader>&amp;CПротокол проверки регистратора</oddHeader>)",
       R"(<col collapsed="false" customWidth="true" hidden="false" outlineLevel="0" max="1" min="1" style="0" width="22.32"/>)",
       R"(<row r="4" customFormat="false" ht="14.15" hidden="false" customHeight="true" outlineLevel="0" collapsed="false"><c r="A4" s="2" t="s"><v>2</v></c><c r="B4" s="4"><v>12.5</v></c></row>)"})
    EXPECT_NE(sheet.find(kept), std::string::npos) << kept;
}

// How often `part` occurs in `text`.
std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  // The search resumes after each match, so matches never overlap: "aaa" occurs once in "aaaa".
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A text written to a range of many cells is held once: one item of the workbook's shared strings, after the
// template's, which stay as they were so that the template's cells keep naming theirs. The same text written
// again, on another sheet, names the same item; a text written to one cell stays in the cell.
TEST_F(FromTemplate, ATextWrittenToARangeIsOneSharedStringAfterTheTemplates) {
  // The leading space forces xml:space="preserve", and the 1000 x's make it plain whether the text
  // was copied into cells.
  const std::string text = " Нагрузка, т: " + std::string(1000, 'x');
  document.worksheet(3).data().write(rangeFromNames("A2", "Z41"), Value(text), ".");
  document.worksheet(4).data().write(rangeFromNames("C3", "D4"), Value(text), ".");
  document.worksheet(4).data().write(rangeFromNames("E3", "E3"), Value("один"), ".");
  const ZipPackage package = saved();

  const std::string strings = package.part("xl/sharedStrings.xml");
  const std::string templateStrings = original.part("xl/sharedStrings.xml");
  // Every template item, from the first <si> up to </sst>, which must reappear unchanged ahead of
  // the new item.
  const std::string templateItems = templateStrings.substr(
      templateStrings.find("<si>"), templateStrings.rfind("</sst>") - templateStrings.find("<si>"));
  // The template's items take indices 0 to 14, so the new text is item 15 and uniqueCount becomes
  // 16.
  EXPECT_NE(strings.find(R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" uniqueCount="16">)" +
                         templateItems + R"(<si><t xml:space="preserve">)" + text + "</t></si></sst>"),
            std::string::npos)
      << strings.substr(0, 300);
  EXPECT_EQ(occurrences(package.part("[Content_Types].xml"), "/xl/sharedStrings.xml"), 1u);

  const std::string sheet3 = package.part("xl/worksheets/sheet3.xml");
  // A2:Z41 is 26 columns by 40 rows, so there are 1040 cells, each naming item 15.
  EXPECT_EQ(occurrences(sheet3, R"( t="s"><v>15</v></c>)"), 26u * 40u);
  // A1 keeps the template's own index 11 and its style, while the written cells carry no style.
  for (const char* cell : {R"(<c r="A1" s="2" t="s"><v>11</v></c>)", R"(<c r="A2" t="s"><v>15</v></c>)",
                           R"(<c r="Z41" t="s"><v>15</v></c>)"})
    EXPECT_NE(sheet3.find(cell), std::string::npos) << cell;
  const std::string sheet4 = package.part("xl/worksheets/sheet4.xml");
  // C3:D4 on another sheet is 4 cells that name the same item 15, and no second item is added.
  EXPECT_EQ(occurrences(sheet4, R"( t="s"><v>15</v></c>)"), 4u);
  // A single cell keeps its text inline instead of taking a shared string.
  EXPECT_NE(sheet4.find(R"(<c r="E3" t="inlineStr"><is><t>один</t></is></c>)"), std::string::npos);
  // The long text lives only in sharedStrings.xml.
  EXPECT_EQ(sheet3.find("xxx"), std::string::npos);
}

TEST_F(FromTemplate, FormulaResultsAreDroppedSoThatTheyAreComputedOnOpening) {
  // Only worksheet 2 is written. Results still have to go from sheet1, whose formulas refer to
  // Перегрузки.
  document.worksheet(2).data().write(rangeFromNames("B5", "B5"), Value(3), ".");
  const std::string sheet = saved().part("xl/worksheets/sheet1.xml");  // not written itself
  EXPECT_NE(sheet.find(R"(<c r="B6" s="4"><f aca="false">SUM(Перегрузки!B5:B3204)</f></c>)"), std::string::npos);
  // No formula keeps a cached <v> after it, so nothing stale survives into the file.
  EXPECT_EQ(sheet.find("</f><v>"), std::string::npos);
  EXPECT_NE(sheet.find(R"(<c r="A5" s="2" t="s"><v>3</v></c>)"), std::string::npos);  // other cells keep theirs
}

TEST_F(FromTemplate, WorksheetsCountFromOne) {
  EXPECT_NO_THROW(document.worksheet(1));
  EXPECT_NO_THROW(document.worksheet(4));
  // 0 and -1 fall below the first number, and 5 is past the four worksheets. Each is refused with
  // the same message form.
  for (int number : {0, 5, -1}) {
    try {
      document.worksheet(number);
      ADD_FAILURE() << number;
    } catch (const AutomationError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Отчет тест.xltx: no worksheet " + std::to_string(number) + " (the workbook has 4)");
    }
  }
}

TEST(Workbooks, OpenAsWellAsTemplates) {
  // A saved template is the input here, to show that the workbook content type is accepted as
  // well.
  const std::string saved = WorkbookDocument(templateBytes(), "t").save();
  WorkbookDocument again(saved, "Отчет1.xlsx");
  EXPECT_EQ(again.worksheetCount(), 4);
  // Reopened and saved, the workbook keeps the workbook type; it is not turned back into a
  // template.
  EXPECT_NE(ZipPackage::read(again.save()).part("[Content_Types].xml").find(kWorkbookType), std::string::npos);
}

// A template without shared strings gets them when a text is written to a range: the part, its content type
// and the workbook's relationship to it, under an id that no other relationship has.
TEST(Workbooks, SharedStringsAreAddedWhereTheTemplateHasNone) {
  // Removes the shared strings part together with its relationship and its content type override,
  // as a template that never had them would look.
  ZipPackage package = ZipPackage::read(templateBytes());
  package.remove("xl/sharedStrings.xml");
  package.set(
      "xl/_rels/workbook.xml.rels",
      test::replaced(
          package.part("xl/_rels/workbook.xml.rels"),
          R"(<Relationship Id="rId6" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)",
          ""));
  package.set(
      "[Content_Types].xml",
      test::replaced(
          package.part("[Content_Types].xml"),
          R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)",
          ""));
  WorkbookDocument document(package.write(), "t");
  // Saving with no text written to a range adds no shared strings part.
  EXPECT_FALSE(ZipPackage::read(document.save()).contains("xl/sharedStrings.xml"));  // none while none is needed

  document.worksheet(3).data().write(rangeFromNames("B2", "C3"), Value("Вылет"), ".");
  const ZipPackage saved = ZipPackage::read(document.save());
  // uniqueCount is 1, and there is no xml:space attribute because the text has no leading or
  // trailing space.
  EXPECT_EQ(saved.part("xl/sharedStrings.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" uniqueCount="1">)"
            "<si><t>Вылет</t></si></sst>");
  EXPECT_NE(
      saved.part("[Content_Types].xml")
          .find(
              R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"),
      std::string::npos);
  // rId6 was removed above, so it is free and is the id given to the new relationship.
  EXPECT_NE(
      saved.part("xl/_rels/workbook.xml.rels")
          .find(
              R"(<Relationship Id="rId6" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"),
      std::string::npos)
      << saved.part("xl/_rels/workbook.xml.rels");
  // The first and only item has index 0, so the last cell of B2:C3 names 0.
  EXPECT_NE(saved.part("xl/worksheets/sheet3.xml").find(R"(<c r="C3" t="s"><v>0</v></c>)"), std::string::npos);
  // Opened again, the stored workbook has them as any template does.
  WorkbookDocument again(document.save(), "t1.xlsx");
  // The new text is appended after the stored item, which keeps index 0.
  again.worksheet(1).data().write(rangeFromNames("A2", "B2"), Value("Код"), ".");
  EXPECT_NE(
      ZipPackage::read(again.save()).part("xl/sharedStrings.xml").find("<si><t>Вылет</t></si><si><t>Код</t></si>"),
      std::string::npos);
}

TEST(Workbooks, CalculationSettingsAreAddedInSchemaOrder) {
  // Takes calcPr out entirely, so saving has to insert a new one and cannot just add an attribute.
  const std::string workbook =
      test::replaced(ZipPackage::read(templateBytes()).part("xl/workbook.xml"),
                     R"(<calcPr iterateCount="100" refMode="A1" iterate="false" iterateDelta="0.001"/>)", "");
  WorkbookDocument document(templateWithPart("xl/workbook.xml", workbook), "t");
  const std::string saved = ZipPackage::read(document.save()).part("xl/workbook.xml");
  // The new calcPr goes after definedNames and before extLst, the order the workbook schema
  // requires.
  EXPECT_NE(saved.find(R"(</definedNames><calcPr fullCalcOnLoad="1"/><extLst>)"), std::string::npos) << saved;
}

// One damaged input: a label for failure output, the package bytes, and a piece that the error
// message must contain.
struct BadPackage {
  const char* what;
  std::string bytes;
  const char* error;
};

std::vector<BadPackage> badPackages() {
  const std::string types = ZipPackage::read(templateBytes()).part("[Content_Types].xml");
  // Declares the main part as a word-processing document.
  const std::string document = test::replaced(types, "spreadsheetml.template", "wordprocessingml.document");
  // Declares a macro-enabled template, which is likewise not accepted as a workbook.
  const std::string macros =
      test::replaced(types, "application/vnd.openxmlformats-officedocument.spreadsheetml.template",
                     "application/vnd.ms-excel.template.macroEnabled");
  // Cutting the bytes in half loses the zip's central directory. An empty part in templateWithPart
  // removes that part.
  return {
      {"empty file", "", "Отчет.xltx: not a zip package"},
      {"text file", "Организация\tОператор\n", "Отчет.xltx: not a zip package"},
      {"cut short", templateBytes().substr(0, templateBytes().size() / 2), "Отчет.xltx: not a zip package"},
      {"no content types", templateWithPart("[Content_Types].xml", ""), "package part [Content_Types].xml missing"},
      {"no package relationships", templateWithPart("_rels/.rels", ""), "package part _rels/.rels missing"},
      {"a text document", templateWithPart("[Content_Types].xml", document), "not a workbook: the main part is"},
      {"macros", templateWithPart("[Content_Types].xml", macros), "not a workbook: the main part is"},
      {"no main part", templateWithPart("xl/workbook.xml", ""), "not a workbook: no main part"},
      {"broken workbook XML", templateWithPart("xl/workbook.xml", "<workbook><sheets>"), "xl/workbook.xml is not XML"},
      {"no sheets", templateWithPart("xl/workbook.xml", "<workbook/>"), "xl/workbook.xml has no <sheets>"},
      {"missing worksheet", templateWithPart("xl/worksheets/sheet3.xml", ""),
       "worksheet \"Координаты\": part xl/worksheets/sheet3.xml missing"},
      {"shared strings that are no table", templateWithPart("xl/sharedStrings.xml", "<worksheet/>"),
       "package part xl/sharedStrings.xml is not a table of shared strings"},
  };
}

TEST(Workbooks, DamagedPackagesAreErrorsThatSayWhat) {
  for (const BadPackage& bad : badPackages()) {
    const std::string error = errorOf(bad.bytes);
    EXPECT_NE(error.find(bad.error), std::string::npos) << bad.what << ": " << error;
    // Every failure, whether at the zip level or the XML level, carries the file name as its
    // prefix.
    EXPECT_TRUE(error.starts_with("Отчет.xltx: ")) << bad.what << ": " << error;
  }
}

TEST(Workbooks, BrokenWorksheetIsAnErrorWhenReached) {
  WorkbookDocument document(templateWithPart("xl/worksheets/sheet2.xml", "<worksheet><sheetData>"), "Отчет.xltx");
  // Worksheet 1 opens even though sheet2.xml is broken, so parts are parsed only when they are
  // reached.
  EXPECT_NO_THROW(document.worksheet(1));
  try {
    document.worksheet(2);
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_NE(std::string(e.what()).find("Отчет.xltx: package part xl/worksheets/sheet2.xml is not XML"),
              std::string::npos)
        << e.what();
  }
  // The failed parse is not cached as a worksheet, so reaching it again fails the same way.
  EXPECT_THROW(document.worksheet(2), AutomationError);  // and again, not a half-read sheet
}

TEST(Workbooks, PackageLimitsRefuseOversizedParts) {
  PackageLimits partSize;
  // The template has parts larger than 1000 bytes and more than three parts, so each limit alone
  // refuses it.
  partSize.maxPartSize = 1000;
  PackageLimits parts;
  parts.maxParts = 3;
  for (const PackageLimits& limits : {partSize, parts}) {
    try {
      WorkbookDocument(templateBytes(), "t.xltx", limits);
      ADD_FAILURE();
    } catch (const AutomationError& e) {
      // Both limits report the same kind and name the template, so callers can tell the cause
      // apart from damage.
      EXPECT_EQ(e.kind(), AutomationError::Kind::PartTooLarge) << e.what();
      EXPECT_EQ(e.templateFile(), "t.xltx");
    }
  }
}

// `count` elements nested in one another.
std::string nested(std::size_t count) {
  std::string xml;
  // Each level takes seven characters: three for "<x>" and four for "</x>".
  xml.reserve(count * 7);
  for (std::size_t i = 0; i < count; ++i) xml += "<x>";
  for (std::size_t i = 0; i < count; ++i) xml += "</x>";
  return xml;
}

// Worksheets are parsed only when reached, so a bad worksheet part fails in the loop and not in
// the constructor.
std::string errorReachingEveryWorksheet(std::string_view bytes) {
  try {
    WorkbookDocument document(bytes, "Отчет.xltx");
    for (int number = 1; number <= document.worksheetCount(); ++number) document.worksheet(number);
    return "";
  } catch (const AutomationError& e) {
    return e.what();
  }
}

// Removing a node, as reading rows and dropping the calculation chain do, recursed once per level of
// what the node held: a small package with deep nesting overflowed the stack.
TEST(Workbooks, DeepNestingIsRefusedBeforeItCanExhaustTheStack) {
  const ZipPackage original = ZipPackage::read(templateBytes());
  const std::string deep = nested(200000);
  const std::string calcChainRelationship = R"(Target="calcChain.xml"/>)";
  const struct {
    const char* part;
    std::string xml;
  } cases[] = {
      {"xl/worksheets/sheet2.xml",
       test::replaced(original.part("xl/worksheets/sheet2.xml"), "</row>", deep + "</row>")},
      {"xl/worksheets/sheet3.xml", test::replaced(original.part("xl/worksheets/sheet3.xml"), "<v>", deep + "<v>")},
      {"xl/_rels/workbook.xml.rels", test::replaced(original.part("xl/_rels/workbook.xml.rels"), calcChainRelationship,
                                                    R"(Target="calcChain.xml">)" + deep + "</Relationship>")},
      {"[Content_Types].xml", test::replaced(original.part("[Content_Types].xml"), "calcChain+xml\"/>",
                                             "calcChain+xml\">" + deep + "</Override>")},
  };
  for (const auto& c : cases) {
    const std::string error = errorReachingEveryWorksheet(templateWithPart(c.part, c.xml));
    // 200000 levels are refused with the limit of 256 named, before any recursion can go that
    // deep.
    EXPECT_EQ(error, "Отчет.xltx: package part " + std::string(c.part) + " nests its elements more than 256 deep")
        << c.part;
  }
  // As deep as real workbooks go, and more, is read.
  const std::string cell = test::replaced(original.part("xl/worksheets/sheet3.xml"), "<v>", nested(200) + "<v>");
  // 200 levels, below the limit, read without error.
  EXPECT_EQ(errorReachingEveryWorksheet(templateWithPart("xl/worksheets/sheet3.xml", cell)), "");
}

// Worksheet entries that all name one part: that part was parsed into a copy for each.
TEST(Workbooks, APartNamedByManyWorksheetsIsReadOnce) {
  const ZipPackage original = ZipPackage::read(templateBytes());
  std::string sheets;
  // 160 extra sheet entries, all pointing at rId3, the relationship of the template's second
  // worksheet.
  for (int i = 1; i <= 160; ++i)
    sheets += R"(<sheet name="S)" + std::to_string(i) + R"(" sheetId=")" + std::to_string(i) + R"(" r:id="rId3"/>)";
  const std::string workbook = test::replaced(original.part("xl/workbook.xml"), "<sheets>", "<sheets>" + sheets);
  WorkbookDocument document(templateWithPart("xl/workbook.xml", workbook), "t");
  // 160 added entries plus the template's 4.
  ASSERT_EQ(document.worksheetCount(), 164);
  WorksheetPart& first = document.worksheet(1);
  // Every added entry returns the same WorksheetPart object, not a copy parsed again.
  for (int number = 2; number <= 160; ++number) ASSERT_EQ(&document.worksheet(number), &first) << number;
  // The added entries come first inside <sheets>, so the template's entries are 161 to 164 and its
  // second one is 162.
  EXPECT_EQ(&document.worksheet(162), &first);  // "Перегрузки", the part's own entry
  EXPECT_NE(&document.worksheet(161), &first);

  // A write through any of the shared entries lands in the one part, sheet2.xml.
  document.worksheet(100).data().write(rangeFromNames("A5", "A5"), Value("17"), ".");
  const ZipPackage saved = ZipPackage::read(document.save());
  EXPECT_NE(saved.part("xl/worksheets/sheet2.xml").find(R"(<c r="A5")"), std::string::npos);
}

// The memory that parsing a package's XML may take is bounded; a package beyond the bound is refused by name.
TEST(Workbooks, XmlThatNeedsTooMuchMemoryIsRefused) {
  std::string rows;
  // Rows below those the sheet holds.
  for (int r = 100001; r <= 120000; ++r) rows += "<row r=\"" + std::to_string(r) + "\"><c><v>1</v></c></row>";
  const std::string sheet = test::replaced(ZipPackage::read(templateBytes()).part("xl/worksheets/sheet4.xml"),
                                           "<sheetData>", "<sheetData>" + rows);
  const std::string bytes = templateWithPart("xl/worksheets/sheet4.xml", sheet);
  PackageLimits limits;
  // 4 MiB, which parsing this sheet exceeds.
  limits.maxXmlMemory = std::size_t{4} << 20;
  WorkbookDocument document(bytes, "Отчет.xltx", limits);
  try {
    document.worksheet(4);
    ADD_FAILURE();
  } catch (const AutomationError& e) {
    EXPECT_STREQ(e.what(),
                 "Отчет.xltx: package part xl/worksheets/sheet4.xml too large: its XML needs more memory "
                 "than a workbook may take");
    // Which template and why, as data for the status line.
    EXPECT_EQ(e.kind(), AutomationError::Kind::PartTooLarge);
    EXPECT_EQ(e.templateFile(), "Отчет.xltx");
    EXPECT_EQ(e.place(), "xl/worksheets/sheet4.xml");
  }
  // Default limits read the same bytes, so the failure above comes from the limit and not from the
  // XML.
  EXPECT_NO_THROW(WorkbookDocument(bytes, "Отчет.xltx").worksheet(4));
}

TEST(Packages, PartsLargerThanAChunkReadBackWhole) {
  std::string large;
  // 11 << 19 is 5.5 MiB. The varying values keep the text from being one repeated pattern.
  for (std::uint32_t i = 0; large.size() < (std::size_t{11} << 19); ++i)  // five and a half chunks
    large += "<c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string(i * 2654435761u % 100003) + "</v></c>";
  ZipPackage package = ZipPackage::read(templateBytes());
  package.set("xl/large.xml", large);  // deflated from its data
  StringSink sink;
  package.write(sink, {{"xl/worksheets/sheet2.xml", [&](PartText& out) {
                          for (std::size_t at = 0; at < large.size(); at += 100000) {
                            out.text() += std::string_view(large).substr(at, 100000);
                            out.elementDone();
                          }
                        }}});
  const ZipPackage read = ZipPackage::read(sink.take());  // inflated and checked against its CRC-32
  EXPECT_EQ(read.part("xl/large.xml"), large);
  EXPECT_EQ(read.part("xl/worksheets/sheet2.xml"), large);
  // Writing keeps the same parts in the same order.
  EXPECT_EQ(read.names(), package.names());
}

// `size` bytes of XML-like text that differ with `seed`.
std::string textOf(std::size_t size, std::uint32_t seed) {
  // Grows until it reaches at least `size` bytes; `seed` shifts the values.
  std::string text;
  for (std::uint32_t i = 0; text.size() < size; ++i)
    text += "<c r=\"B" + std::to_string(i) + "\"><v>" + std::to_string((i + seed) * 2654435761u % 100003) + "</v></c>";
  return text;
}

// A package with a part made while writing and one deflated from its data, both several chunks long.
struct ChunkedPackage {
  // `produced` is 3.5 MiB (7 << 19) and `whole` is 2.5 MiB (5 << 19), several chunks each.
  std::string produced, whole;
  ZipPackage package;
  explicit ChunkedPackage(std::uint32_t seed)
      : produced(textOf(std::size_t{7} << 19, seed)), whole(textOf(std::size_t{5} << 19, seed + 1)) {
    package.set("xl/produced.xml", "");
    package.set("xl/whole.xml", whole);
  }
  std::string write(const std::function<void()>& midway = {}) const {
    StringSink sink;
    package.write(sink, {{"xl/produced.xml", [&](PartText& out) {
                            for (std::size_t at = 0; at < produced.size(); at += 30000) {
                              // Called before every piece past the halfway point, so a throwing
                              // callback interrupts the part mid-deflate.
                              if (midway && at > produced.size() / 2) midway();
                              out.text() += std::string_view(produced).substr(at, 30000);
                              out.elementDone();
                            }
                          }}});
    return sink.take();
  }
  void expectReadBack(const std::string& bytes) const {
    const ZipPackage read = ZipPackage::read(bytes);
    EXPECT_EQ(read.part("xl/produced.xml"), produced);
    EXPECT_EQ(read.part("xl/whole.xml"), whole);
  }
};

// Reports written at once share the deflate threads and their buffers; each gets its own bytes back.
TEST(Packages, PackagesWrittenAtOnceEachReadBackWhole) {
  std::vector<std::string> written(4);
  std::vector<std::thread> writers;
  for (std::uint32_t i = 0; i < written.size(); ++i)
    writers.emplace_back([&written, i] {
      // Seeds 0, 7, 14 and 21 give each thread different bytes, so a mix-up between packages would
      // show.
      const ChunkedPackage package(i * 7);
      // Writing twice reuses any shared buffers after a first package has finished.
      for (int round = 0; round < 2; ++round) written[i] = package.write();
    });
  for (std::thread& writer : writers) writer.join();
  // The expectation is rebuilt from the same seed, so each output is checked against its own text.
  for (std::uint32_t i = 0; i < written.size(); ++i) ChunkedPackage(i * 7).expectReadBack(written[i]);
}

// A part that fails while chunks of it are being deflated ends the write; the next one is whole.
TEST(Packages, AFailedPartLeavesTheNextPackageWhole) {
  const ChunkedPackage package(3);
  // The first throw ends the write with the callback's AutomationError. The write that follows
  // runs with no callback and must read back whole.
  EXPECT_THROW(package.write([] { throw AutomationError("no more rows"); }), AutomationError);
  package.expectReadBack(package.write());
}

}  // namespace
}  // namespace zel::automation
