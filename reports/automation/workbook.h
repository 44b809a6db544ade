#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "reports/automation/cell_ref.h"
#include "reports/automation/value.h"
#include "reports/automation/workbook_document.h"

class QString;

namespace zel::automation {

class Workbook;

// What the application that opens a workbook gives it for the workbook's life, so that the workbook never
// reaches back into the application.
struct WorkbookHooks {
  std::filesystem::path reportsFolder;  // where store() puts the workbook; empty: nowhere
  std::function<void()> entryWatch;     // told of every entry into the workbook, on the thread that enters
  std::function<bool(const std::filesystem::path&)> opener;  // opens a stored workbook on the desktop
};

// A range of one worksheet, in place of Excel's Range object.
class Range {
 public:
  const RangeRef& cells() const { return range_; }
  // Value = one value: written to every cell of the range. A text that reads as a decimal
  // number with the workbook's decimal separator becomes that number; a cell keeps its template's style.
  void setValue(const Value& value);
  // Value = array: element [row][column] goes to the cell that far from the top left; elements
  // outside the range are not written, cells without a set element are emptied.
  void setValue(const ValueArray& values);
  // The same, the array handed over: a large one is kept as it is until the workbook is stored.
  void setValue(ValueArray&& values);
  // The same, the table given by its source: a large one is made row by row as the workbook is stored.
  void setValue(TableSource&& table);

 private:
  friend class Worksheet;
  Range(std::shared_ptr<Workbook> workbook, WorksheetPart* sheet, RangeRef range);

  std::shared_ptr<Workbook> workbook_;
  WorksheetPart* sheet_;
  RangeRef range_;
};

// One worksheet of a workbook, in place of Excel's Worksheet object.
class Worksheet {
 public:
  int number() const { return number_; }
  // Range(first, last) in A1 notation ("A7", "AJ1117"; the same name twice for one cell);
  // AutomationError for a name that is not a cell.
  Range range(std::string_view first, std::string_view last) const;

 private:
  friend class Workbook;
  Worksheet(std::shared_ptr<Workbook> workbook, WorksheetPart* sheet, int number);

  std::shared_ptr<Workbook> workbook_;
  WorksheetPart* sheet_;
  int number_;
};

// A workbook opened from a template, in place of Excel's Workbook object.
class Workbook : public std::enable_shared_from_this<Workbook> {
 public:
  // `decimalSeparator` is the user's, by which texts written into cells become numbers.
  Workbook(std::string_view packageBytes, std::filesystem::path templatePath, char decimalSeparator,
           WorkbookHooks hooks = {});

  const std::filesystem::path& templatePath() const { return templatePath_; }
  int worksheetCount() const { return document_.worksheetCount(); }
  // Worksheets(n).Activate: worksheet n, from 1; AutomationError when there is none.
  Worksheet worksheet(int number);

  // Visible = true: stores the workbook as "<template name><n>.xlsx" in the reports folder
  // and opens it with the desktop's opener (stored all the same when there is none). Returns the path,
  // for the status line; `opened` (when given) tells whether an application took the file.
  std::filesystem::path show(bool* opened = nullptr);
  // The storing half of it: the workbook stored as it would be shown; the path. AutomationError as
  // storeNumbered says, FolderFailed without a reports folder.
  std::filesystem::path store();

  // The workbook as .xlsx bytes.
  std::string save();

  std::string_view decimalSeparator() const { return decimalSeparator_; }

 private:
  friend class Range;
  friend class Worksheet;
  void noteEntry() const {
    if (hooks_.entryWatch) hooks_.entryWatch();
  }

  std::filesystem::path templatePath_;
  std::string decimalSeparator_;
  WorkbookDocument document_;
  WorkbookHooks hooks_;
};

// A cell text from a window text.
Value textValue(const QString& text);

}  // namespace zel::automation
