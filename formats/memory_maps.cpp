/*
 * Holds the memory map of each limiter type. A map gives the verdict-table rows with the byte
 * ranges of each checksummed block per bank, the operative and overload record areas, the order of
 * the block pass, the check steps, the charts and the axis maximum. Small constexpr helpers build
 * the rows, and kMaps gathers one map per type in enum order. A chain of constexpr checks rejects
 * at compile time any map whose ranges leave the image, whose block order misses or repeats a
 * block, or whose charts disagree with its records. memoryMap hands out a map by type.
 */
#include "formats/memory_maps.h"

#include <stdexcept>
#include <string>

#include "formats/recorder_format.h"

namespace zel::formats {

namespace {

using enum RowGroup;
using enum CheckStep;

// Braced conversion: compiling fails if an image size does not fit in int32.
constexpr std::int32_t kImage140 = std::int32_t{kImage140Size};
constexpr std::int32_t kImage160 = std::int32_t{kImageSize};

// A block stored in bank 0 only.
constexpr MapRow block(std::string_view name, RowGroup group, ByteRange bank0) {
  // Bank 1 stays empty, so hasCell(1) is false and that cell shows no icon.
  return {name, group, RowRole::Block, {bank0, std::nullopt}};
}

// A block stored in both banks.
constexpr MapRow block(std::string_view name, ByteRange bank0, ByteRange bank1) {
  // A block with two copies always goes in the LongTerm group.
  return {name, LongTerm, RowRole::Block, {bank0, bank1}};
}

// A block whose bank-1 copy lies `bank1Shift` bytes after its bank-0 copy.
constexpr MapRow banked(std::string_view name, ByteRange bank0, std::int32_t bank1Shift) {
  // E.g. the ONK-140 range {0, 3} with shift 24510 gives bank 1 the range {24510, 24513}.
  return block(name, bank0, {bank0.first + bank1Shift, bank0.last + bank1Shift});
}

// Summary rows carry no byte ranges; their role decides what the two cells show.
constexpr MapRow summaryRow(std::string_view name, RowRole role) { return {name, Operative, role, {}}; }

constexpr MapRow kOperativeRow = summaryRow("Данные о параметрах", RowRole::OperativeSummary);
constexpr MapRow kOverloadRow = summaryRow("Данные о перегрузках", RowRole::OverloadCount);

// ONK-140 types pass the blocks before the records. ONK-160 types take the records first and add
// the overload-count and identification steps.
constexpr CheckStep kSteps140[] = {Building, BlockPass, RecordPass, Summary};
constexpr CheckStep kSteps160[] = {Building, RecordPass, BlockPass, Summary, OverloadCount, Identification};

constexpr ChartId kLoadChart[] = {ChartId::Load};
constexpr ChartId kLoadAndErrorCharts[] = {ChartId::Load, ChartId::Error};
// The list a map takes must agree with the error-code and mode bytes of its records, as
// chartsMatch checks.
constexpr ChartId kAllCharts[] = {ChartId::Load, ChartId::Error, ChartId::Mode};

// ONK-140: Image140, long-term blocks at the start, bank 1 behind the operative records.
constexpr MapRow kRows140[] = {
    banked("Дата установки", {0, 3}, kBankShift140),
    banked("Наработка крана", {4, 10}, kBankShift140),
    banked("Рабочие циклы", {11, 31}, kBankShift140),
    block("Введенные ограничения", LongTerm, {32, 43}),
    kOperativeRow,
};
// The banks interleave block by block. Row 3 has no bank-1 copy, and row 4, the summary, has no
// blocks.
constexpr BlockRef kOrder140[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}};
// Records of 22 bytes, 21 of them checksummed, start at byte 68. 68 + 1111 × 22 = 24510, exactly
// kBankShift140, so bank 1 begins right after the last record.
constexpr OperativeArea kOperative140{{68, 22, 1111, 21}, 18, std::nullopt, std::nullopt};

// ONK-140М: the operative records fill the image from 0; the long-term blocks are stored once, behind them.
constexpr MapRow kRows140M[] = {
    block("Дата установки", LongTerm, {264000, 264003}),
    block("Наработка крана", LongTerm, {264004, 264010}),
    block("Рабочие циклы", LongTerm, {264011, 264031}),
    block("Введенные ограничения", LongTerm, {264032, 264043}),
    block("Дополнительная информация", LongTerm, {264066, 264115}),
    kOperativeRow,
};
// Each block appears once, since ONK-140М keeps a single copy.
constexpr BlockRef kOrder140M[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
// 11000 records of 24 bytes end at 264000, where the first long-term block starts.
constexpr OperativeArea kOperative140M{{0, 24, 11000, 24}, 21, std::nullopt, std::nullopt};

// ONK-160С: the operative records from 0, the long-term banks behind them, then the overload ring.
// The first row's name ends in a Latin C.
constexpr std::int32_t kBankShift160C = 332;
constexpr MapRow kRows160C[] = {
    banked("Идентификация ОНК-160C", {232320, 232413}, kBankShift160C),
    banked("Идентификация крана", {232414, 232517}, kBankShift160C),
    banked("Характеристическое число", {232518, 232522}, kBankShift160C),
    banked("Циклы нагружения", {232523, 232572}, kBankShift160C),
    banked("Рабочие циклы", {232573, 232618}, kBankShift160C),
    banked("Время работы механизмов", {232619, 232635}, kBankShift160C),
    banked("Наработка в моточасах", {232636, 232639}, kBankShift160C),
    kOperativeRow,
    kOverloadRow,
};
// All bank-0 copies come first, then all bank-1 copies. Rows 7 and 8 are summaries and have no
// blocks.
constexpr BlockRef kOrder160C[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0},
                                   {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}};
// 7260 records of 32 bytes from 0 end at 232320, the first long-term block. The load is byte 24,
// the error code is byte 30, and the mode is bit 0x08 of byte 20.
constexpr OperativeArea kOperative160C{
    {0, 32, 7260, 32}, 24, ErrorCodeByte{30, ErrorCodeRule::RedFrom1To82}, ModeBit{20, 0x08}};
// Records of 10 bytes, all of them checksummed: 234340 + 2600 × 10 = 260340.
constexpr RecordArea kOverload160C{234340, 10, 2600, 10};

// ONK-160М: the long-term banks and the overload records at the start, the operative records from 0x8000.
// Rows 7 and 8 are two blocks of the same name.
constexpr std::int32_t kBankShift160M = 184;
// Row indexes matter: kOrder160M names the settings block as row 11, behind the overload and
// operative summaries at rows 9 and 10.
constexpr MapRow kRows160M[] = {
    banked("Идентификация ОНК-160М", {0, 25}, kBankShift160M),
    banked("Характеристическое число №1", {26, 30}, kBankShift160M),
    banked("Характеристическое число №2", {32, 36}, kBankShift160M),
    banked("Циклы нагружения №1", {38, 83}, kBankShift160M),
    banked("Циклы нагружения №2", {84, 129}, kBankShift160M),
    banked("Время работы механизмов", {130, 162}, kBankShift160M),
    banked("Наработка в моточасах", {164, 167}, kBankShift160M),
    block("Общая масса поднятых грузов", Operative, {2188, 2195}),
    block("Общая масса поднятых грузов", Operative, {2196, 2203}),
    kOverloadRow,
    kOperativeRow,
    block("Настройки", Operative, {262144, 262321}),
};
// Bank 0 of rows 0 to 6, then bank 1 of rows 0 to 6, then the single-copy rows 7, 8 and 11.
constexpr BlockRef kOrder160M[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {0, 1}, {1, 1},
                                   {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 0}, {8, 0}, {11, 0}};
// 2048 records of 32 bytes from 0x8000, 31 bytes of each checksummed. There is no mode bit, so
// this map uses no mode chart.
constexpr OperativeArea kOperative160M{
    {0x8000, 32, 2048, 31}, 22, ErrorCodeByte{24, ErrorCodeRule::RedUnlessZero}, std::nullopt};
// Starts at 388, just past the last bank-1 copy at 351. 100 records of 18 bytes end at 2188, where
// the first mass block starts.
constexpr RecordArea kOverload160M{388, 18, 100, 17};

// ONK-160Б: as ONK-160М, with the coordinate protection block behind the operative records.
constexpr std::int32_t kBankShift160B = 176;
// Row 6 has one copy and sits in the Operative group, so the probe stages leave it out.
constexpr MapRow kRows160B[] = {
    banked("Идентификация ОНК-160Б", {0, 43}, kBankShift160B),
    banked("Характеристическое число", {44, 48}, kBankShift160B),
    banked("Циклы нагружения", {49, 91}, kBankShift160B),
    banked("Рабочие циклы", {92, 134}, kBankShift160B),
    banked("Время работы механизмов", {135, 155}, kBankShift160B),
    banked("Наработка в моточасах", {156, 159}, kBankShift160B),
    block("Координатная защита", Operative, {262256, 262770}),
    kOverloadRow,
    kOperativeRow,
};
// Row 6 appears only with bank 0, as it has no second copy: 13 entries for the 13 ranges.
constexpr BlockRef kOrder160B[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0},
                                   {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
// 7168 records of 32 bytes from 0x8000 end at 262144, before the coordinate protection block at
// 262256. The load is byte 24, the error code is byte 28, and the mode is bit 0x40 of byte 19.
constexpr OperativeArea kOperative160B{
    {0x8000, 32, 7168, 31}, 24, ErrorCodeByte{28, ErrorCodeRule::RedUnlessZero}, ModeBit{19, 0x40}};
// 766 + 3200 × 10 = 32766, which stays below 0x8000, where the operative records begin.
constexpr RecordArea kOverload160B{766, 10, 3200, 9};

// Entry i must hold type i, and axisMaximum must equal the operative record count; allMapsFit
// checks both.
constexpr std::array<MemoryMap, kLimiterTypeCount> kMaps{{
    {LimiterType::Onk140, kImage140, kRows140, kOperative140, std::nullopt, kOrder140, kSteps140, kLoadChart, 1111},
    {LimiterType::Onk140M, kImage160, kRows140M, kOperative140M, std::nullopt, kOrder140M, kSteps140, kLoadChart,
     11000},
    {LimiterType::Onk160C, kImage160, kRows160C, kOperative160C, kOverload160C, kOrder160C, kSteps160, kAllCharts,
     7260},
    {LimiterType::Onk160M, kImage160, kRows160M, kOperative160M, kOverload160M, kOrder160M, kSteps160,
     kLoadAndErrorCharts, 2048},
    {LimiterType::Onk160B, kImage160, kRows160B, kOperative160B, kOverload160B, kOrder160B, kSteps160, kAllCharts,
     7168},
}};

// --- Consistency of the tables, checked at compile time. ---

constexpr bool inImage(const MemoryMap& map, std::int32_t first, std::int32_t endExclusive) {
  // Half-open range [first, endExclusive): it must be non-empty and must lie inside the image.
  return 0 <= first && first < endExclusive && endExclusive <= map.imageSize;
}

constexpr bool recordsFit(const MemoryMap& map, const RecordArea& area) {
  // The checksummed part must be 1 to size bytes of each record, and the whole area must fit in
  // the image.
  return area.size > 0 && area.count > 0 && 0 < area.covered && area.covered <= area.size &&
         inImage(map, area.base, area.end());
}

constexpr bool operativeFits(const MemoryMap& map) {
  const OperativeArea& op = map.operative;
  // Each plotted byte must lie within a single record.
  const auto insideRecord = [&](std::int32_t offset) { return 0 <= offset && offset < op.records.size; };
  return recordsFit(map, op.records) && insideRecord(op.loadByte) &&
         (!op.errorCode || insideRecord(op.errorCode->offset)) && (!op.mode || insideRecord(op.mode->offset)) &&
         map.axisMaximum == op.records.count;
}

// The charts: the load chart always, the error and mode charts exactly when the records carry those values.
constexpr bool chartsMatch(const MemoryMap& map) {
  const auto uses = [&](ChartId id) {
    for (ChartId c : map.charts) {
      if (c == id) return true;
    }
    return false;
  };
  // Every map must use the load chart.
  return uses(ChartId::Load) && uses(ChartId::Error) == map.operative.errorCode.has_value() &&
         uses(ChartId::Mode) == map.operative.mode.has_value();
}

// Every block lies in the image and is taken exactly once by the block pass; the special rows are there
// exactly when the type has their records.
constexpr bool rowsMatch(const MemoryMap& map) {
  // Counts every byte range, and fails if a summary row carries one or if a range leaves the
  // image.
  std::size_t blocks = 0;
  for (const MapRow& row : map.rows) {
    for (const auto& range : row.bank) {
      if (!range) continue;
      if (row.role != RowRole::Block || !inImage(map, range->first, range->last + 1)) return false;
      ++blocks;
    }
  }
  for (std::size_t i = 0; i < map.blockOrder.size(); ++i) {
    const BlockRef ref = map.blockOrder[i];
    // Each order entry must name an existing range and, by the inner loop, must appear only once.
    if (!map.block(ref)) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (map.blockOrder[j].row == ref.row && map.blockOrder[j].bank == ref.bank) return false;
    }
  }
  // The entries are distinct, each exists, and they equal the ranges in number, so the order takes
  // every block exactly once.
  return blocks == map.blockOrder.size() && map.rowWith(RowRole::OperativeSummary).has_value() &&
         map.rowWith(RowRole::OverloadCount).has_value() == map.overload.has_value();
}

constexpr bool mapFits(const MemoryMap& map) {
  return operativeFits(map) && chartsMatch(map) && rowsMatch(map) && (!map.overload || recordsFit(map, *map.overload));
}

constexpr bool allMapsFit() {
  for (std::size_t i = 0; i < kMaps.size(); ++i) {
    // Entry i must hold type i, so memoryMap can index by the enum value.
    if (kMaps[i].type != static_cast<LimiterType>(i) || !mapFits(kMaps[i])) return false;
  }
  return true;
}
static_assert(allMapsFit());

// Where the record areas end (their last byte).
static_assert(kOperative140.records.end() - 1 == 24509);
static_assert(kOperative140M.records.end() - 1 == 263999);
static_assert(kOperative160C.records.end() - 1 == 232319);
static_assert(kOverload160C.end() - 1 == 260339);
// The ONK-160М overload records end just before the mass block at 2188.
static_assert(kOverload160M.end() - 1 == 2187);
static_assert(kOperative160M.records.end() - 1 == 98303);
static_assert(kOverload160B.end() - 1 == 32765);
static_assert(kOperative160B.records.end() - 1 == 262143);
// Row counts as the verdict table shows them.
static_assert(std::size(kRows140) == 5 && std::size(kRows140M) == 6 && std::size(kRows160C) == 9 &&
              std::size(kRows160M) == 12 && std::size(kRows160B) == 9);

}  // namespace

const MemoryMap& memoryMap(LimiterType type) {
  // Casting to size_t turns a negative value into a huge index, so such a value throws as well.
  const auto index = static_cast<std::size_t>(type);
  if (index >= kMaps.size()) {
    throw std::invalid_argument("no memory map for limiter type " + std::to_string(index));
  }
  return kMaps[index];
}

}  // namespace zel::formats
