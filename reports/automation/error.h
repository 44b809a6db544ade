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
    Other,             // a fault of the package or the engine, told only by the message
    TemplateMissing,   // place: the template; not there, or not a regular file
    TemplateTooLarge,  // place: the template; number: its size
    TemplateUnreadable,
    NotAWorkbook,  // place: the template; not a package, or one that is no workbook
    NoWorksheet,   // place: the number of the worksheet asked for
    BadCellName,   // place: the text that is no cell name
    TextTooLong,   // place: the cell
    NotFinite,     // place: the cell
    StoreFailed,   // place: the file; number: the system's error number (0: none given)
  };

  explicit AutomationError(const std::string& what) : std::runtime_error(what) {}
  AutomationError(Kind kind, std::string place, const std::string& what, std::uint64_t number = 0)
      : std::runtime_error(what), kind_(kind), place_(std::move(place)), number_(number) {}

  Kind kind() const { return kind_; }
  const std::string& place() const { return place_; }
  std::uint64_t number() const { return number_; }
  // The range being written when it failed ("A1:B2"), empty when none.
  const std::string& range() const { return range_; }

  // This error, told as a failure of writing the range `range`.
  AutomationError inRange(std::string range) const {
    AutomationError error(*this);
    error.range_ = std::move(range);
    return error;
  }

 private:
  Kind kind_ = Kind::Other;
  std::string place_;
  std::uint64_t number_ = 0;
  std::string range_;
};

}  // namespace zel::automation
