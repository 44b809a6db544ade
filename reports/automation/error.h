#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zel::automation {

// Every failure of the spreadsheet engine: a missing or unreadable template, a package that is
// not a workbook, a bad cell name, a worksheet that does not exist, a file that cannot be stored.
// What failed and where are data (kind, place, number), so that the program can say it in its
// own words; the message is the engine's own account, for tests and tools.
class AutomationError : public std::runtime_error {
 public:
  enum class Kind {
    Other,               // a fault of the package or the engine, told only by the message
    TemplateMissing,     // place: the template; not there, or not a regular file
    TemplateTooLarge,    // place: the template; number: its size
    TemplateUnreadable,  // place: the template
    NotAWorkbook,        // not a package, or one that is no workbook
    TemplateDamaged,     // place: the package part that is damaged (not XML, a cell or row given twice, ...)
    PartTooLarge,        // place: the package part (empty: the package) larger than a workbook may be
    NoWorksheet,         // place: the number of the worksheet asked for
    BadCellName,         // place: the text that is no cell name
    TextTooLong,         // place: the cell
    NotFinite,           // place: the cell
    // Storing. Each leaves nothing under the name in place, except StoredUnconfirmed.
    StoreFailed,        // place: the file that was to be stored; number: the system's error number (0: none given)
    NoExclusiveStore,   // place: the file; the folder cannot take a file without risking to replace another's
    FolderFailed,       // place: the folder that could not be made or read; number: the system's error number
    StoredUnconfirmed,  // place: the file, stored whole under its name; number: the error the system gave after
  };

  explicit AutomationError(const std::string& what) : std::runtime_error(what) {}
  AutomationError(Kind kind, std::string place, const std::string& what, std::uint64_t number = 0)
      : std::runtime_error(what), kind_(kind), place_(std::move(place)), number_(number) {}

  Kind kind() const { return kind_; }
  const std::string& place() const { return place_; }
  std::uint64_t number() const { return number_; }
  // The range being written when it failed ("A1:B2"), empty when none.
  const std::string& range() const { return range_; }
  // The template that the fault lies in, empty when none.
  const std::string& templateFile() const { return templateFile_; }

  // This error, told as a failure of writing the range `range`.
  AutomationError inRange(std::string range) const {
    AutomationError error(*this);
    error.range_ = std::move(range);
    return error;
  }

  // This error, told as a fault of the template `file`: its message begins with the file, and a fault told only
  // by the message is a template that is no workbook.
  AutomationError inTemplate(const std::string& file) const {
    AutomationError error(kind_ == Kind::Other ? Kind::NotAWorkbook : kind_, place_, file + ": " + what(), number_);
    error.range_ = range_;
    error.templateFile_ = file;
    return error;
  }

 private:
  Kind kind_ = Kind::Other;
  std::string place_;
  std::uint64_t number_ = 0;
  std::string range_;
  std::string templateFile_;
};

}  // namespace zel::automation
