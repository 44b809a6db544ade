/*
 * Checks LoadLongTermInfo and LoadOperativeInfo by writing bytes into a zeroed file of
 * kOnk140ReportBytes and reading what a RecordingOutput captures. sheet1 collects the single-cell
 * writes of the long-term sheet in order. Ring builds 22-byte operative records, each with a
 * checksum and a newest mark, and reads back the one windowed range that LoadOperativeInfo writes.
 * The tests cover cell order, the choice between two banks, load rounding, limit flags,
 * separators, short files, and the ring's listing order and column decoding.
 */
#include "reports/core/onk140_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "recording_output.h"
#include "reports/core/renderings.h"

namespace zel::reports {
namespace {

using automation::Value;
using test::Recorded;
using test::RecordingOutput;

// Offsets the tests write at: bank 1 holds the image's fields again 24510 bytes later, and the
// ring starts 68 bytes into the image.
constexpr std::size_t kImage = 0xB4;
constexpr std::size_t kBank1 = kImage + 24510;
constexpr std::size_t kRing = kImage + 68;

std::vector<std::uint8_t> blankFile() { return std::vector<std::uint8_t>(kOnk140ReportBytes, 0); }

// Stores the low three bytes little-endian; any bits above 24 are dropped.
void put24(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
  file[at] = value & 0xFF;
  file[at + 1] = (value >> 8) & 0xFF;
  file[at + 2] = (value >> 16) & 0xFF;
}

// Little-endian two's complement, so -5 becomes 0xFB, 0xFF.
void put16(std::vector<std::uint8_t>& file, std::size_t at, std::int16_t value) {
  file[at] = static_cast<std::uint8_t>(value & 0xFF);
  file[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// The cells of sheet 1 as written, in order.
std::vector<std::pair<std::string, Value>> sheet1(const std::vector<std::uint8_t>& file, char separator = '.') {
  RecordingOutput out;
  LoadLongTermInfo(file, separator, out);
  // The loader must select sheet 1 before writing any cell.
  EXPECT_EQ(out.events.front().kind, Recorded::Kind::Sheet);
  EXPECT_EQ(out.events.front().number, 1);
  std::vector<std::pair<std::string, Value>> cells;
  for (const Recorded& event : out.only(Recorded::Kind::Cell)) {
    // Each write must cover a single cell, so from names it.
    EXPECT_EQ(event.from, event.to);
    cells.emplace_back(event.from, event.value);
  }
  return cells;
}

std::map<std::string, Value> cellMap(const std::vector<std::pair<std::string, Value>>& cells) {
  return {cells.begin(), cells.end()};
}

TEST(Onk140LongTerm, WritesTheCellMapInOrder) {
  auto file = blankFile();
  const std::string brand = "\xCA\xD1-45717";  // "КС-45717" in Windows-1251
  std::copy(brand.begin(), brand.end(), file.begin());
  // Byte 0x28 is 'L', not zero, so the field's twenty '7's must end at its length and not at a
  // terminator.
  for (std::size_t i = 0; i < 20; ++i) file[0x14 + i] = '7';  // a field filled to its last byte
  file[0x28] = 'L';
  // Flag byte 0x0F turns on all five limit cells, G44 to G48.
  file[kImage + 42] = 0x0F;
  std::vector<std::string> names;
  for (const auto& [cell, value] : sheet1(file)) names.push_back(cell);
  EXPECT_EQ(names,
            (std::vector<std::string>{"I5",  "I6",  "I10", "I12", "D53", "I7",  "I14", "I13", "I24", "I25", "G32",
                                      "G33", "G34", "G35", "G36", "I23", "G44", "G45", "G46", "G47", "G48"}));
  const auto cells = cellMap(sheet1(file));
  EXPECT_EQ(cells.at("I5"), Value("КС-45717"));
  EXPECT_EQ(cells.at("I6"), Value(std::string(20, '7')));
  EXPECT_EQ(cells.at("I10"), Value("L"));
}

TEST(Onk140LongTerm, RendersDatesCountersAndLoad) {
  auto file = blankFile();
  file[kImage] = 0x06;
  file[kImage + 1] = 0x15;
  file[kImage + 2] = 0x09;
  put24(file, kImage + 4, 0);
  // Each expected value is the larger of the two banks: 0 vs 59 gives 0:59:00, 125 vs 0 gives
  // 2:5:00 (125 minutes, minutes unpadded), 100 vs 90 gives 100, 5 vs 0xFFFFFF gives 16777215.
  put24(file, kBank1 + 4, 59);
  put24(file, kImage + 7, 125);
  put24(file, kImage + 11, 100);
  put24(file, kBank1 + 11, 90);
  put24(file, kImage + 14, 5);
  put24(file, kBank1 + 14, 0xFFFFFF);  // an erased bank 1 wins
  // Two fraction bytes and then three integer bytes, low first: 0x8000 / 65536 + 1 is 1.5.
  const std::uint8_t load[] = {0x00, 0x80, 0x01, 0x00, 0x00};
  std::copy(std::begin(load), std::end(load), file.begin() + kImage + 26);
  const auto cells = cellMap(sheet1(file));
  EXPECT_EQ(cells.at("I13"), Value("15.06.09"));
  EXPECT_EQ(cells.at("I24"), Value("0:59:00"));
  EXPECT_EQ(cells.at("I25"), Value("2:5:00"));
  EXPECT_EQ(cells.at("G32"), Value(std::int64_t{100}));
  EXPECT_EQ(cells.at("G33"), Value(std::int64_t{16777215}));
  EXPECT_EQ(cells.at("I23"), Value(1.5));
}

TEST(Onk140LongTerm, LoadIsRoundedOnceToSinglePrecision) {
  auto file = blankFile();
  // A float keeps 24 significant bits, so 65536 + 1/65536, which needs 33, rounds to 65536.0.
  const std::uint8_t bank0[] = {0x01, 0x00, 0x00, 0x00, 0x01};  // 65536 + 1/65536: not a float
  std::copy(std::begin(bank0), std::end(bank0), file.begin() + kImage + 26);
  EXPECT_EQ(cellMap(sheet1(file)).at("I23"), Value(65536.0));
}

TEST(Onk140LongTerm, WritesOnlyTheLimitsWhoseFlagIsSet) {
  // The high nibble is ignored (0xF0 writes none), and bit 2 alone writes G46 and G47.
  const std::pair<std::uint8_t, std::vector<std::string>> cases[] = {
      {0x00, {}},
      {0x04, {"G46", "G47"}},
      {0x0F, {"G44", "G45", "G46", "G47", "G48"}},
      {0xF0, {}},
  };
  for (const auto& [flags, expected] : cases) {
    auto file = blankFile();
    file[kImage + 42] = flags;
    std::vector<std::string> limits;
    for (const auto& [cell, value] : sheet1(file)) {
      // String order is enough here because the other cell names written all fall outside "G44" to
      // "G48".
      if (cell >= "G44" && cell <= "G48") limits.push_back(cell);
    }
    EXPECT_EQ(limits, expected) << int{flags};
  }
}

TEST(Onk140LongTerm, LimitsUseTheDecimalSeparator) {
  auto file = blankFile();
  file[kImage + 42] = 0x0F;
  // G44 and G47 are in tenths of a degree, G46 and G48 in hundredths of a metre: -5 gives -0,5 and
  // 1234 gives 12,34.
  put16(file, kImage + 32, -5);
  put16(file, kImage + 36, 1234);
  put16(file, kImage + 38, 900);
  put16(file, kImage + 40, 0);
  const auto comma = cellMap(sheet1(file, ','));
  EXPECT_EQ(comma.at("G44"), Value("-0,5 град."));
  EXPECT_EQ(comma.at("G46"), Value("12,34 м."));
  EXPECT_EQ(comma.at("G47"), Value("90,0 град."));
  EXPECT_EQ(comma.at("G48"), Value("0,00 м."));
  EXPECT_EQ(cellMap(sheet1(file, '.')).at("G46"), Value("12.34 м."));
}

TEST(Onk140LongTerm, ShortFileReadsAsZeros) {
  // The file is filled with 0xFF before it is cut, so bytes present read 0xFF and bytes beyond the
  // end read as zero.
  for (const std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{0xB5}, std::size_t{0xD0}}) {
    auto file = blankFile();
    for (auto& byte : file) byte = 0xFF;
    file.resize(size);
    const auto cells = sheet1(file);
    // 21 cells minus the five limits; the flag byte at 0xB4 + 42 = 0xDE lies past every size
    // tried.
    ASSERT_EQ(cells.size(), 16u) << size;  // no limit: the flag byte reads as zero
    const auto map = cellMap(cells);
    if (size == 0) {
      EXPECT_EQ(map.at("I5"), Value(""));
    }
    // G36 lies at 0xCB to 0xCD: zero in the shorter files, bank 0's 0xFFFFFF in the longest.
    EXPECT_EQ(map.at("G36"), Value(std::int64_t{size < 0xCB ? 0 : 0xFFFFFF})) << size;
  }
}

// ---- the operative ring

struct Ring {
  std::vector<std::uint8_t> file = blankFile();

  // Record k starts 22 k bytes into the ring: bytes 0-19 data, byte 20 checksum, byte 21 the
  // newest mark.
  std::size_t at(int k) const { return kRing + 22 * static_cast<std::size_t>(k); }
  // A good record that names itself: its index in bytes 2 and 3 (column D shows k / 100).
  void good(int k, bool newest = false) {
    put16(file, at(k) + 2, static_cast<std::int16_t>(k));
    seal(k);
    file[at(k) + 21] = newest ? 0xFF : 0x00;
  }
  // Byte 20 makes the byte sum of 0-20 come to 0xFF mod 256; byte 21 lies outside the sum.
  void seal(int k) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 20; ++i) sum = static_cast<std::uint8_t>(sum + file[at(k) + i]);
    file[at(k) + 20] = static_cast<std::uint8_t>(0xFF - sum);
  }
  void allGood() {
    // Fills all 1111 slots, 0 to 1110, with good unmarked records.
    for (int k = 0; k < 1111; ++k) good(k);
  }

  Recorded write(char separator = '.') const {
    RecordingOutput out;
    LoadOperativeInfo(file, separator, out);
    const auto cells = out.only(Recorded::Kind::Cells);
    // The whole ring goes out as one range write, A7:AJ1117.
    EXPECT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].from, "A7");
    EXPECT_EQ(cells[0].to, "AJ1117");
    EXPECT_TRUE(cells[0].bySource);  // made a window of rows at a time, never held whole by the workbook
    return cells[0];
  }
  // The records listed, in row order, by the index each names.
  std::vector<int> listed() const {
    const Recorded written = write();
    std::vector<int> order;
    // Reading stops at the first row whose column A is empty, the start of the blank tail.
    for (std::size_t r = 0; r < written.values.rows() && !written.values.at(r, 0).isEmpty(); ++r) {
      const automation::TypedNumber* load = written.values.at(r, 3).typedNumber();
      EXPECT_NE(load, nullptr) << "row " << r;
      // Column D shows the index in hundredths, so 2.5 gives back record 250.
      if (load) order.push_back(static_cast<int>(std::lround(load->value * 100)));
    }
    return order;
  }
};

std::vector<int> span(int from, int to) {
  std::vector<int> values;
  for (int k = from; k <= to; ++k) values.push_back(k);
  return values;
}

std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Onk140Ring, ListsFromTheRecordAfterTheNewest) {
  struct Case {
    const char* name;
    std::vector<int> marked;
    std::vector<int> bad;  // marked but with a bad checksum, or just bad
    std::vector<int> expected;
  };
  // Listing starts after the first good marked record, or after record 0 when none is marked; a
  // bad record is skipped and its mark ignored, so with 10 bad the list goes 301 to 1110, 0 to 9,
  // then 11 to 300.
  const Case cases[] = {
      {"none marked", {}, {}, join(span(1, 1110), {0})},
      {"last marked", {1110}, {}, span(0, 1110)},
      {"two marked", {5, 700}, {}, join(span(6, 1110), span(0, 5))},
      {"marked but bad", {300}, {10}, join(span(301, 1110), join(span(0, 9), span(11, 300)))},
  };
  for (const Case& c : cases) {
    Ring ring;
    ring.allGood();
    for (const int k : c.marked) ring.good(k, true);
    for (const int k : c.bad) {
      // Byte 21 is outside the checksum, so flipping bit 0 of byte 20 is what makes the record
      // bad.
      ring.file[ring.at(k) + 21] = 0xFF;
      ring.file[ring.at(k) + 20] ^= 1;
    }
    EXPECT_EQ(ring.listed(), c.expected) << c.name;
  }
}

TEST(Onk140Ring, EveryRecordBadWritesAnEmptyRange) {
  // In a zeroed file each record's checksum byte is 0, not 0xFF, so every record fails.
  Ring ring;
  const Recorded written = ring.write();
  EXPECT_EQ(written.values.rows(), 1112u);
  EXPECT_EQ(written.values.columns(), 37u);
  for (std::size_t r = 0; r < written.values.rows(); ++r) {
    for (std::size_t c = 0; c < written.values.columns(); ++c) ASSERT_TRUE(written.values.at(r, c).isEmpty());
  }
}

TEST(Onk140Ring, ShowsProgressForEverySlot) {
  Ring ring;
  RecordingOutput out;
  LoadOperativeInfo(ring.file, '.', out);
  const auto progress = out.progressValues();
  // One progress value per slot, rising from 0 to 100.
  ASSERT_EQ(progress.size(), 1111u);
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress[11], 1);
  EXPECT_EQ(progress.back(), 100);
  // Progress comes with an empty status text.
  for (const Recorded& status : out.only(Recorded::Kind::Status)) ASSERT_TRUE(status.from.empty());
  EXPECT_EQ(out.events.front().kind, Recorded::Kind::Sheet);
  EXPECT_EQ(out.events.front().number, 2);
}

// A number of the ring as a user with a decimal comma types it: a number in a cell, "27,2" in a Text cell.
Value commaNumber(double value) { return Value(automation::TypedNumber{value, ','}); }

TEST(Onk140Ring, DecodesTheColumnsOfARecord) {
  Ring ring;
  const int k = 0;
  std::uint8_t* r = ring.file.data() + ring.at(k);
  r[0] = 0x30;  // minutes
  r[1] = 0x14;  // hours
  put16(ring.file, ring.at(k) + 2, -250);
  r[4] = 0x10;
  // 0x25 >> 2 gives the 9 seconds, and its low bits, 01, add 256 to byte 4.
  r[5] = 0x25;  // seconds 9, high bits 01
  put16(ring.file, ring.at(k) + 6, 1234);
  put16(ring.file, ring.at(k) + 8, -1);
  put16(ring.file, ring.at(k) + 10, 12345);
  put16(ring.file, ring.at(k) + 12, 7);
  r[14] = 0x81;
  r[15] = 0x40;
  r[16] = 0xA5;
  r[17] = 0x01;
  r[18] = 200;
  r[19] = 0x1A;
  ring.seal(k);
  const Recorded written = ring.write(',');
  const auto& v = written.values;
  EXPECT_EQ(v.at(0, 0), Value(std::int64_t{0}));
  EXPECT_EQ(v.at(0, 1), Value("14:30:09"));
  EXPECT_EQ(v.at(0, 2), commaNumber(27.2));  // (256 + 16) / 10
  EXPECT_EQ(v.at(0, 3), commaNumber(-2.5));
  EXPECT_EQ(v.at(0, 4), commaNumber(123.45));
  EXPECT_EQ(v.at(0, 5), commaNumber(-0.1));
  EXPECT_EQ(v.at(0, 6), commaNumber(123.4));
  EXPECT_EQ(v.at(0, 7), commaNumber(0.07));
  EXPECT_EQ(v.at(0, 8), commaNumber(200));
  const int flags14[] = {1, 0, 0, 0, 0, 0, 0, 1};
  // Byte 14 fills J to Q from bit 0 up, so 0x81 sets the first and the last.
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(v.at(0, 9 + i), Value(flags14[i])) << i;
  EXPECT_EQ(v.at(0, 18), Value(1));  // byte 15 bit 6 in S
  EXPECT_EQ(v.at(0, 32), Value(1));  // byte 17 bit 0 in AG
  // Byte 16, 0xA5, splits into its high nibble 10 for AH and its low nibble 5 for AI.
  EXPECT_EQ(v.at(0, 33), commaNumber(10));
  EXPECT_EQ(v.at(0, 34), commaNumber(5));
  EXPECT_EQ(v.at(0, 35), Value("Е110"));
  EXPECT_TRUE(v.at(0, 36).isEmpty());
  EXPECT_TRUE(v.at(1, 0).isEmpty());
}

TEST(Onk140Ring, ShowsTheCodeWithItsLetter) {
  // Each nibble is printed in decimal after the letter, so 0x1A gives "1" and "10"; a zero code
  // drops the letter.
  const std::pair<std::uint8_t, const char*> cases[] = {{0x00, "00"}, {0x07, "Е07"}, {0x1A, "Е110"}, {0x99, "Е99"}};
  for (const auto& [code, text] : cases) {
    Ring ring;
    ring.file[ring.at(0) + 19] = code;
    ring.seal(0);
    EXPECT_EQ(ring.write().values.at(0, 35), Value(text)) << int{code};
  }
}

TEST(Onk140Ring, ShortFileSkipsTheRecordsBeyondItsEnd) {
  Ring ring;
  ring.allGood();
  // No record is marked, so listing starts after record 0, and records 3 onward, which the file no
  // longer holds, are left out.
  ring.file.resize(ring.at(3) + 10);  // records 0 to 2 whole, 3 cut
  EXPECT_EQ(ring.listed(), (std::vector<int>{1, 2, 0}));
}

}  // namespace
}  // namespace zel::reports
