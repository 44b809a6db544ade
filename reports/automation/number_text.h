#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zel::automation {

// The number that `text` reads as, as a spreadsheet reads typed input: an optional sign, digits
// and at most one `decimalSeparator` (the user's, in UTF-8), at least one digit; nothing when
// the text is anything else ("1.2.3", "12:30:05", "1e5", " 7", "", "-").
std::optional<double> numberFromText(std::string_view text, std::string_view decimalSeparator);

// The shortest text that reads back as `value`, with a point, as a cell value in the package.
void appendXmlNumber(std::string& out, double value);

}  // namespace zel::automation
