#pragma once

// Description lines for the reader tests, written as their fields.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tests/reports/recording_output.h"

namespace zel::reports::test {

// The fields joined by TABs.
inline std::string line(std::initializer_list<std::string_view> fields) {
  std::string text;
  bool first = true;
  for (const std::string_view field : fields) {
    if (!first) text += '\t';
    text += field;
    first = false;
  }
  return text;
}

// A description whose item lines begin at line 2, as the interpreter reads them.
inline std::string description(const std::vector<std::string>& items) {
  std::string text = "Отчет\tt.xltx\r\n\r\n";
  for (const std::string& item : items) text += item + "\r\n";
  return text;
}

// A fixture whose item lines begin at line 2, over `data`, for limiter type `type`.
struct ItemFixture : ReaderFixture {
  ItemFixture(const std::vector<std::string>& items, std::vector<std::uint8_t> bytes, std::string type = "ОНК-160М",
              char separator = '.')
      : ReaderFixture(description(items), std::move(bytes)) {
    ctx.typeText = std::move(type);
    ctx.decimalSeparator = separator;
    ctx.lineIndex = 2;
  }
};

}  // namespace zel::reports::test
