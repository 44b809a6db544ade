// The status text of a report that failed: made from what the failure carries, in the program's words.
#include "reports/workers/report_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <limits>
#include <new>
#include <stdexcept>

#include "reports/automation/application.h"
#include "reports/automation/error.h"
#include "reports/core/report_context.h"
#include "reports/workers/spreadsheet_connection.h"
#include "tests/reports/report_worker_fixture.h"

namespace zel::reports {
namespace {

using automation::AutomationError;
using Kind = AutomationError::Kind;

AutomationError ofTemplate(Kind kind, const std::string& place, std::uint64_t number = 0) {
  return AutomationError(kind, place, "...", number).inTemplate("/p/Отчет.xltx");
}

TEST(ReportFailure, SaysWhatFailedAndWhereInRussian) {
  const struct {
    std::exception_ptr error;
    const char* text;
  } cases[] = {
      {std::make_exception_ptr(DescriptionError(4, 7, "нет поля")), "строка описания 4, поле 7: нет поля"},
      {std::make_exception_ptr(DescriptionError(3, -1, "не хватило памяти")), "строка описания 3: не хватило памяти"},
      // A template is named by its path on this system, as a file manager or a terminal takes it.
      {std::make_exception_ptr(ofTemplate(Kind::TemplateMissing, "/p/Отчет.xltx")), "нет шаблона /p/Отчет.xltx"},
      {std::make_exception_ptr(ofTemplate(Kind::TemplateTooLarge, "/p/Отчет.xltx", 70000000)),
       "шаблон /p/Отчет.xltx: 70000000 байт, больше предела 67108864 байт"},
      {std::make_exception_ptr(ofTemplate(Kind::TemplateUnreadable, "/p/Отчет.xltx")),
       "шаблон /p/Отчет.xltx не читается"},
      {std::make_exception_ptr(AutomationError("not a zip package: ...").inTemplate("/p/./Отчет.xltx")),
       "шаблон /p/Отчет.xltx не открывается как книга"},
      {std::make_exception_ptr(ofTemplate(Kind::TemplateDamaged, "xl/worksheets/sheet1.xml")),
       "шаблон /p/Отчет.xltx поврежден: часть xl/worksheets/sheet1.xml"},
      {std::make_exception_ptr(ofTemplate(Kind::PartTooLarge, "xl/worksheets/sheet1.xml")),
       "шаблон /p/Отчет.xltx слишком велик: часть xl/worksheets/sheet1.xml больше предела"},
      {std::make_exception_ptr(ofTemplate(Kind::PartTooLarge, "")), "шаблон /p/Отчет.xltx слишком велик"},
      {std::make_exception_ptr(ofTemplate(Kind::NoWorksheet, "5")), "в шаблоне /p/Отчет.xltx нет листа 5"},
      {std::make_exception_ptr(AutomationError(Kind::TextTooLong, "B7", "cell B7: text longer").inRange("A7:C9")),
       "ячейки A7:C9: в ячейке B7 текст длиннее 32767 знаков"},
      // A store names the numbered file it tried; nothing of that name was made.
      {std::make_exception_ptr(AutomationError(Kind::StoreFailed, "/r/R3.xlsx", "no space", ENOSPC)),
       "книга не сохранена в /r/R3.xlsx: диск заполнен"},
      {std::make_exception_ptr(AutomationError(Kind::StoreFailed, "/r/R3.xlsx", "taken", EEXIST)),
       "книга не сохранена в /r/R3.xlsx: файл с этим именем уже есть"},
      {std::make_exception_ptr(AutomationError(Kind::NoExclusiveStore, "/r/R3.xlsx", "no exclusive rename")),
       "книга не сохранена в /r/R3.xlsx: файловая система папки не дает сохранить файл, не рискуя заменить другой"},
      {std::make_exception_ptr(AutomationError(Kind::FolderFailed, "/r", "cannot create", EACCES)),
       "книга не сохранена: папка /r недоступна: нет доступа"},
      {std::make_exception_ptr(AutomationError(Kind::FolderFailed, "", "no program folder")),
       "книга не сохранена: нет папки для отчетов"},
      {std::make_exception_ptr(AutomationError("cannot write the package: the compressor failed")),
       "ошибка книги отчета"},
      {std::make_exception_ptr(std::bad_alloc()), "не хватило памяти"},
      {std::make_exception_ptr(std::logic_error("vector::_M_range_check")), "внутренняя ошибка"},
  };
  for (const auto& c : cases) {
    try {
      std::rethrow_exception(c.error);
    } catch (const std::exception& error) {
      EXPECT_EQ(reportFailureText(error).toStdString(), std::string("Отчет не создан: ") + c.text);
    }
  }
}

// A table's values are looked at as the workbook is stored: one that no cell holds fails the report as the
// failure of writing the table's range, naming its cell, and no file is stored.
// Copied from here rather than made in place: GCC 12 takes the assignment of a temporary value that it can see
// whole for a read of an unset alternative (a false -Wmaybe-uninitialized).
const automation::Value kNotANumber(std::numeric_limits<double>::quiet_NaN());

TEST(ReportFailure, ATablesValueThatNoCellHoldsFailsItsRangeWhenStored) {
  test::ProgramFolder folder;
  SpreadsheetConnection connection;
  connection.openTemplate(folder.path() / std::filesystem::u8path("Отчет РП ОНК-140К.xltx"), '.');
  connection.setWorksheet(2);
  // A table given by its source, as the fixed readers give theirs, with a number that is not finite in C707.
  connection.writeTable("A7", "D2006", {2000, 4, [](std::size_t first, automation::ValueArray& window) {
                                          if (first <= 700 && 700 < first + window.rows())
                                            window.at(700 - first, 2) = kNotANumber;
                                        }});
  try {
    connection.store();
    ADD_FAILURE() << "stored";
  } catch (const AutomationError& error) {
    EXPECT_EQ(reportFailureText(error).toStdString(),
              "Отчет не создан: ячейки A7:D2006: в ячейке C707 число, которое не записать");
  }
  EXPECT_TRUE(!std::filesystem::exists(folder.reports()) || std::filesystem::is_empty(folder.reports()));
}

TEST(ReportFailure, AReportStoredBeforeTheSystemFaultedIsToldAsStored) {
  const AutomationError error(Kind::StoredUnconfirmed, "/r/R1.xlsx", "close failed", EIO);
  EXPECT_EQ(reportFailureText(error).toStdString(),
            "Отчет сохранен в файле /r/R1.xlsx, но система сообщила об ошибке записи: ошибка ввода-вывода");
}

TEST(ReportFailure, ControlCharactersAreShownAsAMark) {
  // Bytes of a description (1 to 31, 127, the C1 range) and line breaks in a file's name.
  EXPECT_EQ(reportFailureText(DescriptionError(2, 7,
                                               "\"A\x01"
                                               "1\t\x7f\u0085\""))
                .toStdString(),
            "Отчет не создан: строка описания 2, поле 7: \"A\uFFFD1\uFFFD\uFFFD\uFFFD\"");
  EXPECT_EQ(
      reportFailureText(AutomationError(Kind::TemplateMissing, "", "...").inTemplate("/p/a\nb\rc.xltx")).toStdString(),
      "Отчет не создан: нет шаблона /p/a\uFFFDb\uFFFDc.xltx");
  EXPECT_EQ(visibleText(QStringLiteral("Отчет\u2028 №1 ·")), QStringLiteral("Отчет\uFFFD №1 ·"));
}

}  // namespace
}  // namespace zel::reports
