#pragma once

#include <stdexcept>
#include <string>

namespace zel::automation {

// Every failure of the spreadsheet engine: a missing or unreadable template, a package that is
// not a workbook, a bad cell name, a worksheet that does not exist, a file that cannot be stored.
// The message says what failed and where, so that a report can end with it as its status text.
class AutomationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zel::automation
