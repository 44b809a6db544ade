/*
 * Passes the automation objects' calls on to the document beneath them. Each Range and Worksheet
 * holds a shared pointer to its Workbook and a raw pointer to a WorksheetPart, which the
 * workbook's document holds in its `loaded_` map; the shared pointer keeps that document alive
 * while the pointer is in use. Range writes, worksheet() and store() first tell the entry watch,
 * then hand their work to WorkbookDocument. store() streams the saved package straight into
 * storeNumbered, and show() opens the path that store() returns.
 */
#include "reports/automation/workbook.h"

#include <QString>

#include "reports/automation/error.h"
#include "reports/automation/store.h"

namespace zel::automation {

Range::Range(std::shared_ptr<Workbook> workbook, WorksheetPart* sheet, RangeRef range)
    : workbook_(std::move(workbook)), sheet_(sheet), range_(range) {}

void Range::setValue(const Value& value) {
  workbook_->noteEntry();
  sheet_->data().write(range_, value, workbook_->decimalSeparator());
}

void Range::setValue(const ValueArray& values) {
  workbook_->noteEntry();
  sheet_->data().write(range_, values, workbook_->decimalSeparator());
}

void Range::setValue(ValueArray&& values) {
  workbook_->noteEntry();
  sheet_->data().write(range_, std::move(values), workbook_->decimalSeparator());
}

void Range::setValue(TableSource&& table) {
  workbook_->noteEntry();
  sheet_->data().write(range_, std::move(table), workbook_->decimalSeparator());
}

Worksheet::Worksheet(std::shared_ptr<Workbook> workbook, WorksheetPart* sheet, int number)
    : workbook_(std::move(workbook)), sheet_(sheet), number_(number) {}

Range Worksheet::range(std::string_view first, std::string_view last) const {
  return Range(workbook_, sheet_, rangeFromNames(first, last));
}

// document_ reads templatePath_, which is already set because it is declared before document_;
// reordering the members would hand it a moved-from path. The separator becomes a one-character
// string so decimalSeparator() can return a view of it.
Workbook::Workbook(std::string_view packageBytes, std::filesystem::path templatePath, char decimalSeparator,
                   WorkbookHooks hooks)
    : templatePath_(std::move(templatePath)),
      decimalSeparator_(1, decimalSeparator),
      document_(packageBytes, templatePath_.string()),
      hooks_(std::move(hooks)) {}

Worksheet Workbook::worksheet(int number) {
  noteEntry();
  WorksheetPart& sheet = document_.worksheet(number);
  // shared_from_this needs this Workbook to be owned by a std::shared_ptr; a Workbook made any
  // other way throws std::bad_weak_ptr here.
  return Worksheet(shared_from_this(), &sheet, number);
}

std::string Workbook::save() { return document_.save(); }

std::filesystem::path Workbook::store() {
  noteEntry();
  // Without a reports folder nothing is written, and the failure has the same kind as a folder
  // that cannot be made.
  if (hooks_.reportsFolder.empty())
    throw AutomationError(AutomationError::Kind::FolderFailed, {}, "no program folder to store reports in");
  // The stem drops folder and extension, so a template "Monthly.xltx" is stored as
  // "Monthly1.xlsx", then "Monthly2.xlsx", and so on.
  return storeNumbered(hooks_.reportsFolder, templatePath_.stem().string(), ".xlsx",
                       [this](ByteSink& sink) { document_.save(sink); });
}

std::filesystem::path Workbook::show(bool* opened) {
  const std::filesystem::path stored = store();
  // With no opener, started is false, yet the file stays stored and its path is still returned.
  const bool started = hooks_.opener && hooks_.opener(stored);
  if (opened) *opened = started;
  return stored;
}

Value textValue(const QString& text) { return Value(text.toStdString()); }

}  // namespace zel::automation
