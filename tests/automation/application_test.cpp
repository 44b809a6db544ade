/*
 * Tests the automation Application singleton and the workbooks it opens from a template. It covers
 * storing numbered reports under the program folder, handing each stored file to an opener,
 * turning texts into numbers by the workbook's decimal separator, and the kind and place that each
 * error carries. The fixture points the singleton at a temporary program folder and installs an
 * opener that records each path under a mutex, because several tests show workbooks from many
 * threads at once. TearDown removes that opener and resets the default locale, since the singleton
 * outlives every test. Stored workbooks are checked by unzipping a worksheet part and searching
 * its XML.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QLocale>
#include <QString>

#include <thread>
#include <tuple>
#include <vector>

#include "reports/automation/application.h"
#include "reports/automation/error.h"
#include "test_support.h"

namespace zel::automation {
namespace {

using test::TemporaryFolder;

// The application with its program folder in a temporary folder and an opener that records.
class ApplicationTest : public testing::Test {
 protected:
  void SetUp() override {
    // The default locale is fixed for every test and reset to C in TearDown, so a locale setting
    // never leaks between tests through the shared singleton.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Application::instance().setProgramFolder(programFolder.path());
    Application::instance().setOpener([this](const std::filesystem::path& file) {
      std::lock_guard lock(mutex);
      opened.push_back(file);
      // The return value tells show whether a desktop application took the file; tests flip the
      // flag to simulate having none.
      return desktopHasApplication;
    });
  }
  void TearDown() override {
    // The opener captures this fixture, so it is cleared before the fixture is destroyed.
    Application::instance().setOpener({});
    QLocale::setDefault(QLocale::c());
  }

  static std::string sheetXml(const std::filesystem::path& workbook, int number) {
    // The workbook is a zip package, and worksheet N lives in the part xl/worksheets/sheetN.xml.
    return ZipPackage::read(test::readFile(workbook)).part("xl/worksheets/sheet" + std::to_string(number) + ".xml");
  }

  TemporaryFolder programFolder;
  std::mutex mutex;
  std::vector<std::filesystem::path> opened;
  bool desktopHasApplication = true;
};

TEST_F(ApplicationTest, IsOnePerProcess) {
  Application* seen[4] = {};
  std::vector<std::thread> threads;
  // Four threads ask for the instance at once; each must get the same address as a later call.
  for (auto& s : seen) threads.emplace_back([&s] { s = &Application::instance(); });
  for (auto& t : threads) t.join();
  for (auto* s : seen) EXPECT_EQ(s, &Application::instance());
}

TEST_F(ApplicationTest, VisibleStoresNumberedWorkbooksAndOpensThem) {
  auto workbook = Application::instance().openWorkbook(test::templatePath(), '.');
  workbook->worksheet(1).range("B3", "B3").setValue("ООО Тест");
  const auto reports = programFolder.path() / "Отчеты";
  // The first stored report gets the number 1 in the Отчеты folder; the second workbook from the
  // same template gets 2.
  EXPECT_EQ(workbook->show(), reports / "Отчет тест1.xlsx");
  EXPECT_EQ(Application::instance().openWorkbook(test::templatePath(), '.')->show(), reports / "Отчет тест2.xlsx");
  EXPECT_EQ(opened, (std::vector{reports / "Отчет тест1.xlsx", reports / "Отчет тест2.xlsx"}));
  EXPECT_NE(sheetXml(reports / "Отчет тест1.xlsx", 1).find("ООО Тест"), std::string::npos);
  // The value was written only into the first workbook, so the second holds none of it.
  EXPECT_EQ(sheetXml(reports / "Отчет тест2.xlsx", 1).find("ООО Тест"), std::string::npos);
}

TEST(WorkbookHooks, AWorkbookUsesWhatItWasOpenedWith) {
  // Made without the application: its folder, its opener and its entry watch are its own.
  TemporaryFolder folder;
  int entries = 0;
  std::vector<std::filesystem::path> opened;
  // The workbook is built directly with its own folder, entry callback and opener, none of which
  // the Application supplies.
  auto workbook = std::make_shared<Workbook>(test::templateBytes(), "/t/Отчет.xltx", '.',
                                             WorkbookHooks{folder.path() / "Отчеты", [&] { ++entries; },
                                                           [&](const std::filesystem::path& file) {
                                                             opened.push_back(file);
                                                             return true;
                                                           }});
  workbook->worksheet(1).range("B3", "B3").setValue("x");
  bool started = false;
  // show reports through started whether the opener took the file.
  EXPECT_EQ(workbook->show(&started), folder.path() / "Отчеты" / "Отчет1.xlsx");
  EXPECT_TRUE(started);
  EXPECT_EQ(opened, std::vector{folder.path() / "Отчеты" / "Отчет1.xlsx"});
  EXPECT_EQ(entries, 3);  // the worksheet, the range, the store
}

TEST_F(ApplicationTest, WithoutAProgramFolderNothingIsStored) {
  // With an empty program folder, show throws and the opener is never reached.
  Application::instance().setProgramFolder({});
  EXPECT_THROW(Application::instance().openWorkbook(test::templatePath(), '.')->show(), AutomationError);
  EXPECT_TRUE(opened.empty());
}

TEST_F(ApplicationTest, WithoutADesktopApplicationTheWorkbookIsStoredAllTheSame) {
  desktopHasApplication = false;
  // The opener returns false here, yet the file is still stored; with no opener at all it is
  // stored too.
  const auto stored = Application::instance().openWorkbook(test::templatePath(), '.')->show();
  EXPECT_TRUE(std::filesystem::is_regular_file(stored));
  Application::instance().setOpener({});
  EXPECT_TRUE(
      std::filesystem::is_regular_file(Application::instance().openWorkbook(test::templatePath(), '.')->show()));
}

TEST_F(ApplicationTest, ConcurrentReportsWriteOnlyTheirOwnWorkbooks) {
  constexpr int kReports = 4;
  std::vector<std::filesystem::path> stored(kReports);
  std::vector<std::thread> threads;
  for (int i = 0; i < kReports; ++i) {
    threads.emplace_back([&, i] {
      auto workbook = Application::instance().openWorkbook(test::templatePath(), '.');
      ValueArray values(101, 5);
      for (std::size_t r = 0; r < 100; ++r) values.at(r, 0) = "report " + std::to_string(i);
      // Each thread fills column A with its own marker; afterwards each stored sheet 2 must hold
      // its own marker and no other, so concurrent workbooks share no cell data.
      workbook->worksheet(2).range("A5", "D104").setValue(values);
      stored[i] = workbook->show();
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kReports; ++i) {
    const std::string sheet = sheetXml(stored[i], 2);
    for (int other = 0; other < kReports; ++other)
      EXPECT_EQ(sheet.find("report " + std::to_string(other)) != std::string::npos, other == i) << i << other;
  }
}

TEST_F(ApplicationTest, TextsBecomeNumbersWithTheWorkbooksSeparator) {
  // With the ',' separator "-0,5" becomes a number and "-0.5" stays text; with '.' the roles swap,
  // and both cases store the number as -0.5.
  for (const auto& [separator, number, text] : {std::tuple{',', "-0,5", "-0.5"}, std::tuple{'.', "-0.5", "-0,5"}}) {
    auto workbook = Application::instance().openWorkbook(test::templatePath(), separator);
    workbook->worksheet(1).range("B4", "B4").setValue(number);
    workbook->worksheet(1).range("C4", "C4").setValue(text);
    const std::string sheet = sheetXml(workbook->show(), 1);
    // The number cell carries style 4 and a value element, while the text cell is written as an
    // inline string.
    EXPECT_NE(sheet.find(R"(<c r="B4" s="4"><v>-0.5</v></c>)"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find(std::string(R"(<c r="C4" t="inlineStr"><is><t>)") + text + "</t>"), std::string::npos);
  }
}

TEST_F(ApplicationTest, ErrorsSayWhatFailed) {
  const auto missing = programFolder.path() / "Отчет РП ОНК-140К.xltx";
  try {
    Application::instance().openWorkbook(missing, '.');
    FAIL();
  } catch (const AutomationError& e) {
    // The message is the template path followed by ": template not found", and the error keeps the
    // same path.
    EXPECT_EQ(std::string(e.what()), missing.string() + ": template not found");
    EXPECT_EQ(e.kind(), AutomationError::Kind::TemplateMissing);
    EXPECT_EQ(e.templateFile(), missing.string());
  }
  // A file that exists but is not a zip package is refused as well.
  test::writeFile(missing, "not a package");
  EXPECT_THROW(Application::instance().openWorkbook(missing, '.'), AutomationError);
  auto workbook = Application::instance().openWorkbook(test::templatePath(), '.');
  EXPECT_THROW(workbook->worksheet(5), AutomationError);
  // Row 0 does not exist, and XFE lies one column past XFD, the last column of a worksheet.
  EXPECT_THROW(workbook->worksheet(1).range("A0", "B2"), AutomationError);
  EXPECT_THROW(workbook->worksheet(1).range("A1", "XFE1"), AutomationError);
}

// The kind and place of the error that `open` throws.
template <typename Open>
std::tuple<AutomationError::Kind, std::string, std::uint64_t> errorOf(Open&& open) {
  try {
    open();
  } catch (const AutomationError& e) {
    return {e.kind(), e.place(), e.number()};
  }
  // A call that throws nothing yields Other with the place "no error", so the mismatch shows up
  // plainly in the comparison.
  return {AutomationError::Kind::Other, "no error", 0};
}

TEST_F(ApplicationTest, ErrorsCarryTheirKindAndPlace) {
  using Kind = AutomationError::Kind;
  const auto fifo = programFolder.path() / "fifo.xltx";
  // A named pipe and a directory are not regular files, so both report TemplateMissing with their
  // path and the number 0.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto folder = programFolder.path() / "folder.xltx";
  std::filesystem::create_directory(folder);
  // A sparse file one byte over the limit: refused by its size, before anything is read.
  const auto huge = programFolder.path() / "huge.xltx";
  test::writeFile(huge, "");
  // The error carries the file's size as its number, here one byte over kTemplateSizeLimit.
  std::filesystem::resize_file(huge, kTemplateSizeLimit + 1);
  const auto open = [](const std::filesystem::path& path) {
    return [path] { Application::instance().openWorkbook(path, '.'); };
  };
  EXPECT_EQ(errorOf(open(fifo)), std::tuple(Kind::TemplateMissing, fifo.string(), 0u));
  EXPECT_EQ(errorOf(open(folder)), std::tuple(Kind::TemplateMissing, folder.string(), 0u));
  EXPECT_EQ(errorOf(open(huge)), std::tuple(Kind::TemplateTooLarge, huge.string(), kTemplateSizeLimit + 1));
  auto workbook = Application::instance().openWorkbook(test::templatePath(), '.');
  EXPECT_EQ(errorOf([&] { workbook->worksheet(5); }), std::tuple(Kind::NoWorksheet, std::string("5"), 0u));
  EXPECT_EQ(errorOf([&] { workbook->worksheet(1).range("A1", "XFE1"); }),
            std::tuple(Kind::BadCellName, std::string("XFE1"), 0u));
  // A text of 40000 characters into A1 is refused with TextTooLong, and the cell name is its
  // place.
  EXPECT_EQ(errorOf([&] { workbook->worksheet(1).range("A1", "A1").setValue(std::string(40000, 'x')); }),
            std::tuple(Kind::TextTooLong, std::string("A1"), 0u));
}

TEST_F(ApplicationTest, RangesStayUsableAfterTheWorkbookHandleIsGone) {
  auto workbook = Application::instance().openWorkbook(test::templatePath(), '.');
  Worksheet sheet = workbook->worksheet(3);
  workbook.reset();  // the worksheet holds its workbook, as an automation reference would
  Range range = sheet.range("B14", "C53");
  EXPECT_NO_THROW(range.setValue(textValue(QString::fromUtf8("12,5"))));
}

}  // namespace
}  // namespace zel::automation
