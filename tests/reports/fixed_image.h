#pragma once

// An image for the fixed readers' tests: zero bytes of the full image size, records put in at their slots
// with their checksum made good, and the context that a reader runs on.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "formats/checksum.h"
#include "formats/memory_maps.h"
#include "recording_output.h"
#include "reports/automation/number_text.h"
#include "reports/core/report_context.h"

namespace zel::reports::test {

using ByteAt = std::pair<std::int32_t, std::uint8_t>;

struct FixedImage {
  explicit FixedImage(std::size_t size = 0x42000) : bytes(size) {}

  // Stores `values` in record `slot` of `area` and makes its checksum good.
  void record(const formats::RecordArea& area, std::int32_t slot, std::initializer_list<ByteAt> values) {
    const auto first = static_cast<std::size_t>(area.offsetOf(slot));
    for (const auto& [at, value] : values) bytes.at(first + static_cast<std::size_t>(at)) = value;
    seal(area, slot);
  }
  // Makes the checksum of record `slot` good, or bad with `good` false.
  void seal(const formats::RecordArea& area, std::int32_t slot, bool good = true) {
    const auto first = static_cast<std::size_t>(area.offsetOf(slot));
    const auto check = first + static_cast<std::size_t>(area.covered - 1);
    const auto sum =
        formats::blockChecksumByte(std::span(bytes).subspan(first, static_cast<std::size_t>(area.covered - 1)));
    bytes.at(check) = good ? sum : static_cast<std::uint8_t>(sum + 1);
  }
  void u16(std::int32_t at, std::uint16_t value) {
    bytes.at(static_cast<std::size_t>(at)) = static_cast<std::uint8_t>(value);
    bytes.at(static_cast<std::size_t>(at) + 1) = static_cast<std::uint8_t>(value >> 8);
  }
  void u32(std::int32_t at, std::uint32_t value) {
    u16(at, static_cast<std::uint16_t>(value));
    u16(at + 2, static_cast<std::uint16_t>(value >> 16));
  }

  std::vector<std::uint8_t> bytes;
};

// A reader's run over an image: the context with an empty description, and what the reader did.
struct FixedRun {
  // `bytes` must outlive the run.
  explicit FixedRun(const std::vector<std::uint8_t>& bytes, std::string version = "33")
      : context{desc, bytes, "", std::move(version), '.', {}, out} {}

  // The cells of range write `index` (from 0).
  const automation::ValueArray& table(std::size_t index) const {
    for (const Recorded& event : out.events) {
      if (event.kind == Recorded::Kind::Cells && index-- == 0) return event.values;
    }
    throw std::out_of_range("no such range write");
  }

  ReportDescription desc;
  RecordingOutput out;
  ReportContext context;
};

// A cell's text (of a typed number, the text it is typed as), or a word in angle brackets for an empty cell
// and a number.
inline std::string cellText(const automation::ValueArray& table, std::size_t row, std::size_t column) {
  const automation::Value& value = table.at(row, column);
  if (const automation::TypedNumber* typed = value.typedNumber()) return automation::typedText(*typed);
  return value.text() ? *value.text() : (value.isEmpty() ? "<empty>" : "<not a text>");
}

// Expects the flag bits of `bytes` in row `row` of `table`, eight columns a byte from `column`, bit 7 first.
inline void expectFlags(const automation::ValueArray& table, std::size_t row, std::size_t column,
                        std::initializer_list<std::uint8_t> bytes) {
  for (std::size_t byte = 0; byte < bytes.size(); ++byte) {
    for (std::size_t bit = 0; bit < 8; ++bit) {
      // Compared as integers: GCC's uninitialised-use analysis misreads the comparison of whole values here
      // in the sanitizer build.
      const std::int64_t* flag = table.at(row, column + 8 * byte + bit).integer();
      const std::int64_t expected = (bytes.begin()[byte] >> (7 - bit)) & 1;
      EXPECT_TRUE(flag != nullptr) << "flag byte " << byte << " bit " << 7 - bit << " is no integer";
      if (flag) {
        EXPECT_EQ(*flag, expected) << "flag byte " << byte << " bit " << 7 - bit;
      }
    }
  }
}

}  // namespace zel::reports::test
