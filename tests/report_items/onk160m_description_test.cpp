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
#include "reports/automation/number_text.h"
#include "reports/core/interpreter.h"
#include "tests/report_items/onk160m_expected.h"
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

  test::Onk160MExpected expected() const { return {file.bytes, file.image.identity}; }

  // The good records of ring `id` from the slot its pointer names, one wrap: the rows of its table, and
  // an empty row for each record that gives none and for the row below the last record.
  std::vector<test::Row> expectedRows(formats::RingId id, std::size_t columns) const {
    const formats::Ring& ring = *formats::findRing(formats::LimiterType::Onk160M, id);
    const std::int32_t start = formats::startSlot(ring, file.bytes);
    std::vector<std::int32_t> recordSlots;
    for (std::int32_t n = 0; n < ring.records.count; ++n) {
      const std::int32_t slot = (start + n) % ring.records.count;
      if (formats::recordGood(ring, file.bytes, slot)) recordSlots.push_back(slot);
    }
    std::vector<test::Row> rows = expected().rows(id, recordSlots);
    for (test::Row& row : rows) row.resize(columns);
    rows.resize(static_cast<std::size_t>(ring.records.count) + 1, test::Row(columns));
    return rows;
  }

  tools::SampleFile file;
  ReportDescription desc;
};

// The table's texts; a number as the text it is typed as.
std::vector<std::vector<std::string>> texts(const automation::ValueArray& table) {
  std::vector<std::vector<std::string>> rows(table.rows(), std::vector<std::string>(table.columns()));
  for (std::size_t r = 0; r < table.rows(); ++r) {
    for (std::size_t c = 0; c < table.columns(); ++c) {
      if (const std::string* text = table.at(r, c).text()) rows[r][c] = *text;
      if (const automation::TypedNumber* typed = table.at(r, c).typedNumber())
        rows[r][c] = automation::typedText(*typed);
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
  const std::map<std::string, Value> expected = this->expected().sheet1(
      tools::passportLines(formats::LimiterType::Onk160M, file.image.identity, file.image.bytes));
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
  EXPECT_EQ(overload, expectedRows(formats::RingId::Overload, 7));
  EXPECT_EQ(operative, expectedRows(formats::RingId::Operative, 11));
  EXPECT_EQ(overload[0][0], expected().dateTime(388 + 37 * 18));
  EXPECT_EQ(operative[0][0], expected().dateTime(32768 + 1500 * 32));
  // A full sample: every record is good, so every row but the last is filled.
  EXPECT_FALSE(overload[99][0].empty());
  EXPECT_FALSE(operative[2047][0].empty());
}

}  // namespace
}  // namespace zel::reports
