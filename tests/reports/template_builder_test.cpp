#include <gtest/gtest.h>

#include <string>

#include "reports/automation/workbook_document.h"
#include "tools/templatebuild/template_source.h"

namespace zel::tools {
namespace {

TEST(TemplateBuilder, RefusesASourceNamingTheLine) {
  struct Case {
    std::string source;
    int line;
  };
  const Case cases[] = {
      {"cell\tA1\tx\n", 1},
      {"# c\n\nsheet\tS\ncell\tA0\tx\n", 4},
      {"sheet\tS\ncell\tA1\tx\tnostyle\n", 2},
      {"style\ts\tGeneral\tshiny\n", 1},
      {"sheet\tS\ncolumn\tC:A\t5\n", 2},
      {"sheet\tS\ncolumn\tA\t-5\n", 2},
      {"sheet\tS\nprint\tsideways\n", 2},
      {"sheet\tS\nprint\tportrait\t6:5\n", 2},
      {"sheet\tS\nmerge\tA1\n", 2},
      {"sheet\tS\nblink\tA1\n", 2},
      {"sheet\n", 1},
      {"# nothing\n", 0},
  };
  for (const Case& c : cases) {
    try {
      parseTemplateSource(c.source);
      ADD_FAILURE() << c.source;
    } catch (const TemplateSourceError& error) {
      EXPECT_EQ(error.line(), c.line) << c.source << error.what();
    }
  }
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

}  // namespace
}  // namespace zel::tools
