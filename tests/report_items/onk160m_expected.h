#pragma once

// What the ONK-160М report description must write for a generated DORMEX file: sheet 1 from the generator's
// identification, its header lines and the long-term bytes; the rows of both rings from the records that
// the generator lists, each row from its record's bytes.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "formats/codepage.h"
#include "formats/rings.h"
#include "reports/automation/value.h"
#include "tools/samplegen/sample_files.h"

namespace zel::reports::test {

// Texts are joined by appending: GCC 12 at -O3 takes a join that starts with a literal for an overlapping copy
// (a false -Wrestrict).
inline std::string twoDigits(int n) {
  std::string text = std::to_string(n);
  if (text.size() < 2) text.insert(text.begin(), '0');
  return text;
}

inline std::string cell(char column, int row) { return std::string(1, column).append(std::to_string(row)); }

inline std::string padded(std::int64_t n, int digits) {
  std::string text = std::to_string(n);
  return std::string(static_cast<std::size_t>(std::max(0, digits - static_cast<int>(text.size()))), '0') + text;
}

using Row = std::vector<std::string>;

struct Onk160MExpected {
  const std::vector<std::uint8_t>& bytes;  // the DORMEX file
  const tools::SampleIdentity& id;
  char separator = ',';

  std::uint32_t bytesAt(std::int64_t offset, int width) const {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes.at(static_cast<std::size_t>(offset + i));
    return value;
  }
  // The larger of the value in bank 0 and its copy.
  std::uint32_t larger(std::int64_t offset, std::int64_t copy, int width) const {
    return std::max(bytesAt(offset, width), bytesAt(copy, width));
  }

  // Sheet 1, cell by cell.
  std::map<std::string, automation::Value> sheet1(const formats::PassportLines& lines) const {
    std::map<std::string, automation::Value> cells;
    // The header's texts, at most 49 bytes of each (a text item's buffer).
    for (int line = 0; line <= 16; ++line) {
      const std::size_t width = line >= 10 && line <= 13 ? 49 : line == 8 || line == 9 ? 5 : 20;
      cells[cell('B', 4 + line)] =
          formats::cp1251ToUtf8(formats::utf8ToCp1251(lines[static_cast<std::size_t>(line)]).substr(0, width));
    }
    cells["B23"] = padded(id.craneSerial, 8);
    cells["B24"] = padded(id.craneYear, 4);
    cells["B25"] = std::string("A").append(std::to_string(id.craneGroup));
    cells["B26"] = id.limiterSerial;
    cells["B27"] =
        twoDigits(id.readDate.day) + "." + twoDigits(id.readDate.month) + "." + twoDigits(id.readDate.year % 100);
    cells["B28"] = std::to_string(id.versionByte);
    const auto scaled = [](std::uint32_t value, double factor) {
      return automation::Value(static_cast<double>(static_cast<float>(value * factor)));
    };
    cells["B31"] = scaled(larger(26, 210, 2), 0.0001);
    cells["B32"] = scaled(larger(32, 216, 2), 0.0001);
    cells["B33"] = scaled(larger(164, 348, 2), 0.1);
    cells["B34"] = scaled(larger(2188, 2196, 3), 0.1);
    for (int k = 0; k < 8; ++k) {
      const std::uint32_t seconds = larger(130 + 2 * k, 314 + 2 * k, 2) * 60;
      cells[cell('B', 37 + k)] =
          std::to_string(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" + twoDigits(seconds % 60);
    }
    for (int k = 0; k < 13; ++k) {
      cells[cell('B', 47 + k)] = std::to_string(larger(38 + 2 * k, 222 + 2 * k, 2));
      cells[cell('C', 47 + k)] = std::to_string(larger(84 + 2 * k, 268 + 2 * k, 2));
    }
    return cells;
  }

  std::string dateTime(std::int64_t at) const {
    const auto hex = [&](int i) {
      char text[3];
      std::snprintf(text, sizeof text, "%02X", bytesAt(at + i, 1));
      return std::string(text);
    };
    return hex(0) + "." + hex(1) + "." + hex(2) + " " + hex(5) + ":" + hex(4) + ":" + hex(3);
  }
  // A fixed-point value without trailing zeros: 142 with 1 place is "14,2", 2300 with 2 places is "23".
  std::string decimals(std::uint32_t value, int places) const {
    const std::uint32_t unit = places == 1 ? 10 : 100;
    std::string fraction = padded(value % unit, places);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return std::to_string(value / unit) + (fraction.empty() ? "" : separator + fraction);
  }

  Row overloadRow(std::int64_t at) const {
    return {dateTime(at),
            decimals(bytesAt(at + 6, 2), 1),
            decimals(bytesAt(at + 8, 2), 1),
            decimals(bytesAt(at + 10, 2), 1),
            std::to_string(bytesAt(at + 12, 1)),
            std::to_string(bytesAt(at + 13, 1))};
  }
  Row operativeRow(std::int64_t at) const {
    const std::uint32_t flags = bytesAt(at + 18, 1);
    return {dateTime(at),
            decimals(bytesAt(at + 6, 2), 1),
            decimals(bytesAt(at + 8, 2), 1),
            decimals(bytesAt(at + 10, 2), 1),
            std::to_string(bytesAt(at + 22, 1)),
            decimals(bytesAt(at + 12, 2), 2),
            decimals(bytesAt(at + 14, 2), 2),
            std::to_string(bytesAt(at + 24, 1)),
            flags & 0x80 ? "1" : "",
            flags & 0x20 ? "1" : ""};
  }

  // The rows of ring `id` for the records in `recordSlots`, in that order.
  std::vector<Row> rows(formats::RingId id, const std::vector<std::int32_t>& recordSlots) const {
    const formats::Ring& ring = *formats::findRing(formats::LimiterType::Onk160M, id);
    std::vector<Row> rows;
    for (const std::int32_t slot : recordSlots) {
      const std::int64_t at = ring.records.offsetOf(slot);
      rows.push_back(id == formats::RingId::Overload ? overloadRow(at) : operativeRow(at));
    }
    return rows;
  }
};

}  // namespace zel::reports::test
