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

TEST(ReportFailure, SaysWhatFailedAndWhereInRussian) {
  const struct {
    std::exception_ptr error;
    const char* text;
  } cases[] = {
      {std::make_exception_ptr(DescriptionError(4, 7, "нет поля")), "строка описания 4, поле 7: нет поля"},
      {std::make_exception_ptr(DescriptionError(3, -1, "не хватило памяти")), "строка описания 3: не хватило памяти"},
      {std::make_exception_ptr(AutomationError(Kind::TemplateTooLarge, "/t.xltx", "too large", 70000000)),
       "шаблон C:\\t.xltx: 70000000 байт, больше предела 67108864 байт"},
      {std::make_exception_ptr(AutomationError(Kind::NotAWorkbook, "/t.xltx", "not a zip package: ...")),
       "шаблон C:\\t.xltx не открывается как книга"},
      {std::make_exception_ptr(AutomationError(Kind::NoWorksheet, "5", "no worksheet 5")), "в книге нет листа 5"},
      {std::make_exception_ptr(AutomationError(Kind::TextTooLong, "B7", "cell B7: text longer").inRange("A7:C9")),
       "ячейки A7:C9: в ячейке B7 текст длиннее 32767 знаков"},
      {std::make_exception_ptr(AutomationError(Kind::StoreFailed, "/r/R1.xlsx", "no space", ENOSPC)),
       "книга не сохранена в C:\\r\\R1.xlsx: диск заполнен"},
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
  connection.activateSheet(2);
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

}  // namespace
}  // namespace zel::reports
