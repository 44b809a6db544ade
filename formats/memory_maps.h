#pragma once

// Where each limiter type keeps its checksummed blocks and record areas in the memory image, and how the
// integrity check walks them. One constant table per type; the integrity walker reads them all.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "formats/integrity_model.h"
#include "formats/passport.h"

namespace zel::formats {

// A run of image bytes from `first` to `last`, both included.
struct ByteRange {
  std::int32_t first = 0;
  std::int32_t last = 0;

  constexpr std::int32_t size() const { return last - first + 1; }
};

// What a row of the verdict table stands for.
enum class RowRole {
  Block,             // a checksummed block, with a copy in bank 0, bank 1 or both
  OperativeSummary,  // the operative records: bank 0 gets the verdict, bank 1 the number of good records
  OverloadCount,     // the overload records: bank 0 gets the verdict, bank 1 the number of good records
};

struct MapRow {
  std::string_view name;  // UTF-8, exactly as the table shows it
  RowGroup group = RowGroup::LongTerm;
  RowRole role = RowRole::Block;
  std::array<std::optional<ByteRange>, 2> bank{};  // the block's copy in bank 0 and bank 1 (Block rows)

  // Whether the cell of `bankIndex` carries a verdict; the others show no icon.
  constexpr bool hasCell(int bankIndex) const {
    return role == RowRole::Block ? bank[bankIndex].has_value() : bankIndex == 0;
  }
};

// Fixed-size records numbered from 0; the first `covered` bytes of each form a checksummed block.
struct RecordArea {
  std::int32_t base = 0;
  std::int32_t size = 0;
  std::int32_t count = 0;
  std::int32_t covered = 0;

  constexpr std::int32_t offsetOf(std::int32_t record) const { return base + record * size; }
  constexpr std::int32_t end() const { return offsetOf(count); }  // one past the last record's last byte
};

// How an error code is coloured on the error chart.
enum class ErrorCodeRule {
  RedFrom1To82,   // red for 1 to 82, green for 0 and from 83 on
  RedUnlessZero,  // red for every code but 0
};

struct ErrorCodeByte {
  std::int32_t offset = 0;  // inside the record
  ErrorCodeRule rule = ErrorCodeRule::RedUnlessZero;
};

struct ModeBit {
  std::int32_t offset = 0;  // inside the record
  std::uint8_t mask = 0;    // set: working mode
};

// The operative records and the values the charts plot from each of them.
struct OperativeArea {
  RecordArea records;
  std::int32_t loadByte = 0;  // crane load in percent, plotted on the load chart
  std::optional<ErrorCodeByte> errorCode;
  std::optional<ModeBit> mode;
};

struct BlockRef {
  std::int32_t row = 0;
  std::int32_t bank = 0;
};

// The steps of one call of the integrity check.
enum class CheckStep { Building, BlockPass, RecordPass, Summary, OverloadCount, Identification };

struct MemoryMap {
  LimiterType type;
  std::int32_t imageSize;  // image bytes the loader reads: 0x6000 or 0x42000
  std::span<const MapRow> rows;
  OperativeArea operative;
  std::optional<RecordArea> overload;
  std::span<const BlockRef> blockOrder;  // every block of `rows`, in the order the block pass takes them
  std::span<const CheckStep> steps;
  std::span<const ChartId> charts;  // the charts the type uses; each ranges 0 to `axisMaximum`
  std::int32_t axisMaximum;         // the number of operative records that are plotted

  // Where the block `ref` names lies; none when the type has no such block.
  constexpr std::optional<ByteRange> block(BlockRef ref) const {
    if (ref.row < 0 || static_cast<std::size_t>(ref.row) >= rows.size() || ref.bank < 0 || ref.bank > 1) {
      return std::nullopt;
    }
    return rows[static_cast<std::size_t>(ref.row)].bank[static_cast<std::size_t>(ref.bank)];
  }

  // The index of the first row with `role`; none when the type has no such row.
  constexpr std::optional<std::int32_t> rowWith(RowRole role) const {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].role == role) return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
  }
};

// ONK-140: bank 1's copy of each long-term block lies this many image bytes after bank 0's.
inline constexpr std::int32_t kBankShift140 = 24510;

// The identification inside an ONK-160 image is read once this many image bytes are valid.
inline constexpr std::int32_t kIdentificationBytesRead = 264160;

const MemoryMap& memoryMap(LimiterType type);

}  // namespace zel::formats
