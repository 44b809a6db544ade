// The ONK-160М report description, run by the interpreter over a generated DORMEX file: every cell it
// writes, checked against the identification and the image that the sample generator made.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "formats/codepage.h"
#include "formats/rings.h"
#include "reports/core/interpreter.h"
#include "tests/reports/recording_output.h"
#include "tools/samplegen/sample_files.h"

namespace zel::reports {
namespace {

using automation::Value;
using test::Recorded;

ReportDescription programDescription() {
  std::ifstream in(ZEL_DESCRIPTION_160M, std::ios::binary);
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ReportDescription::fromWindows1251(formats::utf8ToCp1251(utf8));
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string padded(std::int64_t n, int digits) {
  std::string text = std::to_string(n);
  return std::string(static_cast<std::size_t>(std::max(0, digits - static_cast<int>(text.size()))), '0') + text;
}

class Onk160MReport : public ::testing::Test {
 protected:
  Onk160MReport() : file(tools::makeSampleFile(tools::SampleKind::Dmx160M, 1605)), desc(programDescription()) {
    pointAt(formats::RingId::Overload, 37);
    pointAt(formats::RingId::Operative, 1500);
  }

  // Stores the ring's pointer pair so that it names record `slot`.
  void pointAt(formats::RingId id, std::int32_t slot) {
    const formats::Ring& ring = *formats::findRing(formats::LimiterType::Onk160M, id);
    const auto& pair = std::get<formats::PointerPair>(ring.pointer);
    const auto p = static_cast<std::uint32_t>(ring.records.offsetOf(slot));
    for (int i = 0; i < pair.valueSize; ++i) {
      file.bytes.at(static_cast<std::size_t>(pair.at + i)) = static_cast<std::uint8_t>(p >> (8 * i));
      file.bytes.at(static_cast<std::size_t>(pair.at + pair.valueSize + i)) = static_cast<std::uint8_t>(~p >> (8 * i));
    }
  }

  std::uint32_t bytesAt(std::int64_t offset, int width) const {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | file.bytes.at(static_cast<std::size_t>(offset + i));
    return value;
  }
  // The larger of the value in bank 0 and its copy.
  std::uint32_t larger(std::int64_t offset, std::int64_t copy, int width) const {
    return std::max(bytesAt(offset, width), bytesAt(copy, width));
  }

  // Sheet 1 as the report must fill it.
  std::map<std::string, Value> expectedSheet1() const {
    const tools::SampleIdentity& id = file.image.identity;
    const formats::PassportLines lines = tools::passportLines(formats::LimiterType::Onk160M, id, file.image.bytes);
    std::map<std::string, Value> cells;
    // The header's texts, at most 49 bytes of each (a text item's buffer).
    for (int line = 0; line <= 16; ++line) {
      const std::size_t width = line >= 10 && line <= 13 ? 49 : line == 8 || line == 9 ? 5 : 20;
      cells["B" + std::to_string(4 + line)] =
          formats::cp1251ToUtf8(formats::utf8ToCp1251(lines[static_cast<std::size_t>(line)]).substr(0, width));
    }
    cells["B23"] = padded(id.craneSerial, 8);
    cells["B24"] = padded(id.craneYear, 4);
    cells["B25"] = "A" + std::to_string(id.craneGroup);
    cells["B26"] = id.limiterSerial;
    cells["B27"] =
        twoDigits(id.readDate.day) + "." + twoDigits(id.readDate.month) + "." + twoDigits(id.readDate.year % 100);
    cells["B28"] = std::to_string(id.versionByte);
    const auto scaled = [](std::uint32_t value, double factor) {
      return Value(static_cast<double>(static_cast<float>(value * factor)));
    };
    cells["B31"] = scaled(larger(26, 210, 2), 0.0001);
    cells["B32"] = scaled(larger(32, 216, 2), 0.0001);
    cells["B33"] = scaled(larger(164, 348, 2), 0.1);
    cells["B34"] = scaled(larger(2188, 2196, 3), 0.1);
    for (int k = 0; k < 8; ++k) {
      const std::uint32_t seconds = larger(130 + 2 * k, 314 + 2 * k, 2) * 60;
      cells["B" + std::to_string(37 + k)] =
          std::to_string(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" + twoDigits(seconds % 60);
    }
    for (int k = 0; k < 13; ++k) {
      cells["B" + std::to_string(47 + k)] = std::to_string(larger(38 + 2 * k, 222 + 2 * k, 2));
      cells["C" + std::to_string(47 + k)] = std::to_string(larger(84 + 2 * k, 268 + 2 * k, 2));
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
  // A fixed-point value with a comma and no trailing zeros: 142 with 1 decimal is "14,2", 2300 with 2 is "23".
  static std::string decimals(std::uint32_t value, int places) {
    const std::uint32_t unit = places == 1 ? 10 : 100;
    std::string fraction = padded(value % unit, places);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return std::to_string(value / unit) + (fraction.empty() ? "" : "," + fraction);
  }

  // The rows of a ring as the report must list them: the good records from `start` on, one wrap.
  template <class Row>
  std::vector<std::vector<std::string>> ringRows(const formats::RecordArea& area, std::int32_t start, int columns,
                                                 Row row) const {
    std::vector<std::vector<std::string>> rows;
    for (std::int32_t n = 0; n < area.count; ++n) {
      const std::int64_t at = area.offsetOf((start + n) % area.count);
      std::uint8_t sum = 0;
      for (int i = 0; i < area.covered; ++i) sum = static_cast<std::uint8_t>(sum + bytesAt(at + i, 1));
      if (sum == 0xFF) rows.push_back(row(at));
    }
    rows.resize(static_cast<std::size_t>(area.count) + 1, std::vector<std::string>(static_cast<std::size_t>(columns)));
    return rows;
  }

  std::vector<std::vector<std::string>> expectedOverloadRows() const {
    const formats::Ring& ring = *formats::findRing(formats::LimiterType::Onk160M, formats::RingId::Overload);
    return ringRows(ring.records, formats::startSlot(ring, file.bytes), 7, [&](std::int64_t at) {
      return std::vector<std::string>{dateTime(at),
                                      decimals(bytesAt(at + 6, 2), 1),
                                      decimals(bytesAt(at + 8, 2), 1),
                                      decimals(bytesAt(at + 10, 2), 1),
                                      std::to_string(bytesAt(at + 12, 1)),
                                      std::to_string(bytesAt(at + 13, 1)),
                                      ""};
    });
  }

  std::vector<std::vector<std::string>> expectedOperativeRows() const {
    const formats::Ring& ring = *formats::findRing(formats::LimiterType::Onk160M, formats::RingId::Operative);
    return ringRows(ring.records, formats::startSlot(ring, file.bytes), 11, [&](std::int64_t at) {
      const std::uint32_t flags = bytesAt(at + 18, 1);
      return std::vector<std::string>{dateTime(at),
                                      decimals(bytesAt(at + 6, 2), 1),
                                      decimals(bytesAt(at + 8, 2), 1),
                                      decimals(bytesAt(at + 10, 2), 1),
                                      std::to_string(bytesAt(at + 22, 1)),
                                      decimals(bytesAt(at + 12, 2), 2),
                                      decimals(bytesAt(at + 14, 2), 2),
                                      std::to_string(bytesAt(at + 24, 1)),
                                      flags & 0x80 ? "1" : "",
                                      flags & 0x20 ? "1" : "",
                                      ""};
    });
  }

  tools::SampleFile file;
  ReportDescription desc;
};

std::vector<std::vector<std::string>> texts(const automation::ValueArray& table) {
  std::vector<std::vector<std::string>> rows(table.rows(), std::vector<std::string>(table.columns()));
  for (std::size_t r = 0; r < table.rows(); ++r) {
    for (std::size_t c = 0; c < table.columns(); ++c) {
      if (const std::string* text = table.at(r, c).text()) rows[r][c] = *text;
    }
  }
  return rows;
}

TEST_F(Onk160MReport, FillsSheetOneWithTheIdentificationAndTheLongTermValues) {
  test::RecordingOutput out;
  ReportContext ctx{desc, file.bytes, "ОНК-160М", "33", ',', {}, out};
  interpretDescription(ctx);

  std::map<std::string, Value> written;
  int sheet = 1;
  for (const Recorded& event : out.events) {
    if (event.kind == Recorded::Kind::Sheet) sheet = event.number;
    if (event.kind != Recorded::Kind::Cell) continue;
    EXPECT_EQ(sheet, 1) << event.from;
    EXPECT_EQ(event.from, event.to);
    EXPECT_TRUE(written.emplace(event.from, event.value).second) << event.from << " written twice";
  }
  const std::map<std::string, Value> expected = expectedSheet1();
  EXPECT_EQ(written.size(), expected.size());
  for (const auto& [cell, value] : expected) {
    const auto it = written.find(cell);
    ASSERT_NE(it, written.end()) << cell;
    EXPECT_EQ(it->second, value) << cell << ": " << (it->second.text() ? *it->second.text() : "(number)");
  }
  // Every text of the header is there: no cell of sheet 1 is empty.
  for (const auto& [cell, value] : written) EXPECT_FALSE(value.text() && value.text()->empty()) << cell;
}

TEST_F(Onk160MReport, ListsTheOverloadAndOperativeRingsOnSheetsTwoAndThree) {
  test::RecordingOutput out;
  ReportContext ctx{desc, file.bytes, "ОНК-160М", "33", ',', {}, out};
  interpretDescription(ctx);

  std::vector<Recorded> tables;
  int sheet = 1;
  std::vector<int> sheets;
  for (const Recorded& event : out.events) {
    if (event.kind == Recorded::Kind::Sheet) sheet = event.number;
    if (event.kind == Recorded::Kind::Cells) {
      tables.push_back(event);
      sheets.push_back(sheet);
    }
  }
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(sheets, (std::vector<int>{2, 3}));
  EXPECT_EQ(tables[0].from + ":" + tables[0].to, "A5:F104");
  EXPECT_EQ(tables[1].from + ":" + tables[1].to, "A5:J2052");
  const auto overload = texts(tables[0].values);
  const auto operative = texts(tables[1].values);
  EXPECT_EQ(overload, expectedOverloadRows());
  EXPECT_EQ(operative, expectedOperativeRows());
  EXPECT_EQ(overload[0][0], dateTime(388 + 37 * 18));
  EXPECT_EQ(operative[0][0], dateTime(32768 + 1500 * 32));
  // A full sample: every record is good, so every row but the last is filled.
  EXPECT_FALSE(overload[99][0].empty());
  EXPECT_FALSE(operative[2047][0].empty());
}

}  // namespace
}  // namespace zel::reports
