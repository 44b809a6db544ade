/*
 * Runs the check steps of a limiter type's memory map, in map order, over an image and fills an
 * IntegrityView step by step. A call with bytesRead 0 builds the rows and chart axes. Later calls
 * decide cells still waiting, append the operative records that are newly valid, and write the
 * counts once their data is complete. Every step reads only below valid_, which is bytesRead
 * clamped to the image, and all state between calls lives in the view.
 */
#include "formats/integrity.h"

#include <algorithm>
#include <string>

#include "formats/checksum.h"
#include "formats/memory_maps.h"

namespace zel::formats {

namespace {

std::uint32_t errorCodeColor(ErrorCodeRule rule, std::uint8_t code) {
  // Under RedFrom1To82 only codes 1 to 82 are red, so 0 and 83 are green. Under the other rule any
  // nonzero code is red.
  const bool red = rule == ErrorCodeRule::RedFrom1To82 ? (code >= 1 && code <= 82) : code != 0;
  return red ? kRed : kGreen;
}

// The number of points a chart's bottom axis asks for, kept in a sane range whatever the view holds.
std::int64_t axisCount(const BottomAxis& axis) {
  constexpr double kMost = 1e9;
  // A negative or NaN maximum gives 0. A maximum above 1e9 is capped before the cast, so the
  // conversion cannot overflow.
  return axis.maximum >= 0 ? static_cast<std::int64_t>(std::min(axis.maximum, kMost)) : 0;
}

void decide(VerdictCell& verdict, bool good) {
  verdict.icon = good ? CellIcon::Good : CellIcon::Bad;
  // Clears any text left in the cell so it does not stand beside the new icon.
  verdict.text.clear();
}

class Walker {
 public:
  Walker(const MemoryMap& map, std::span<const std::uint8_t> image, std::int32_t bytesRead, IntegrityView& view)
      : map_(map),
        image_(image),
        bytesRead_(bytesRead),
        valid_(std::clamp<std::int64_t>(bytesRead, 0, static_cast<std::int64_t>(image.size()))),
        view_(view) {}

  std::optional<ImageIdentification> run() {
    std::optional<ImageIdentification> identification;
    for (CheckStep step : map_.steps) {
      switch (step) {
        case CheckStep::Building: build(); break;
        case CheckStep::BlockPass: blockPass(); break;
        case CheckStep::RecordPass: recordPass(); break;
        case CheckStep::Summary: summary(); break;
        case CheckStep::OverloadCount: overloadCount(); break;
        case CheckStep::Identification:
          // Taken on each call whose valid bytes reach the identification, and only then.
          if (valid_ >= kIdentificationBytesRead) identification = imageIdentification(map_.type, image_);
          break;
      }
    }
    return identification;
  }

 private:
  // The cell of a row of this load; the rows of a load are those built on the empty table, from index 0.
  VerdictCell* cell(std::int32_t row, int bank) {
    // Yields null for a row that was never built, for example when no call with bytesRead 0 came
    // first.
    if (row < 0 || static_cast<std::size_t>(row) >= view_.rows.size()) return nullptr;
    return &view_.rows[row].bank[bank];
  }

  // Whether the bytes [first, endExclusive) are valid and inside the image.
  bool valid(std::int64_t first, std::int64_t endExclusive) const {
    // With valid_ 100, the range [90, 100) is valid and [90, 101) is not.
    return 0 <= first && first <= endExclusive && endExclusive <= valid_;
  }

  std::span<const std::uint8_t> bytes(std::int64_t first, std::int64_t size) const {
    return image_.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(size));
  }

  void build() {
    // Only the first call of a load builds, so later calls never add the rows twice.
    if (bytesRead_ != 0) return;
    for (const MapRow& row : map_.rows) {
      VerdictRow verdict{std::string(row.name), row.group, {}};
      for (int bank = 0; bank < 2; ++bank) {
        // Cells without a block get None; every pass skips them because each one looks for
        // ToCheck.
        verdict.bank[bank].icon = row.hasCell(bank) ? CellIcon::ToCheck : CellIcon::None;
      }
      view_.rows.push_back(std::move(verdict));
    }
    for (ChartId id : map_.charts) view_.chart(id).axis = {false, 0, static_cast<double>(map_.axisMaximum)};
  }

  void blockPass() {
    for (const BlockRef ref : map_.blockOrder) {
      const ByteRange range = *map_.block(ref);
      const VerdictCell* verdict = cell(ref.row, ref.bank);
      // range.last is inclusive, hence + 1. An already decided cell is skipped, so a repeated call
      // changes nothing.
      if (verdict == nullptr || verdict->icon != CellIcon::ToCheck || !valid(range.first, range.last + 1)) continue;
      checkBlock(image_, range, ref.row, ref.bank, view_);
    }
  }

  // Plots the operative records after those already on the load chart, up to the axis maximum and as far
  // as the valid bytes reach.
  void recordPass() {
    const RecordArea& area = map_.operative.records;
    ChartData& load = view_.chart(ChartId::Load);
    std::int64_t n = static_cast<std::int64_t>(load.line.size());
    const std::int64_t max = axisCount(load.axis);
    if (n >= max || area.base + (n + 1) * area.size >= valid_) return;
    // k is the number of whole records inside the valid bytes minus those already plotted. With
    // base 0, size 16, valid_ 100 and n 2, k = 6 − 2 = 4, so records 2 to 5 are plotted. k is then
    // capped at the axis count.
    std::int64_t k = (valid_ - area.base) / area.size - n;
    if (n + k > max) k = max - n;
    for (ChartId id : map_.charts) view_.chart(id).line.reserve(static_cast<std::size_t>(n + k));
    for (; k > 0; --k, ++n) plotRecord(n, bytes(area.base + n * area.size, area.size));
  }

  void plotRecord(std::int64_t n, std::span<const std::uint8_t> record) {
    const OperativeArea& op = map_.operative;
    const double x = static_cast<double>(n);
    const std::uint8_t load = record[op.loadByte];
    // A load above 100 is plotted red.
    view_.chart(ChartId::Load).line.push_back({x, double(load), load > 100 ? kRed : kGreen});
    if (op.errorCode) {
      const std::uint8_t code = record[op.errorCode->offset];
      view_.chart(ChartId::Error).line.push_back({x, double(code), errorCodeColor(op.errorCode->rule, code)});
    }
    if (op.mode) {
      const bool working = (record[op.mode->offset] & op.mode->mask) != 0;
      view_.chart(ChartId::Mode).line.push_back({x, working ? 1.0 : 0.0, working ? kGreen : kRed});
    }
    // A record whose first `covered` bytes fail the checksum also gets a red error point at the
    // same x on the load chart.
    if (!blockChecksumGood(record.first(op.records.covered))) {
      view_.chart(ChartId::Load).errors.push_back({x, double(load), kRed});
    }
  }

  // Once every record is plotted: the verdict in bank 0, the number of good records in bank 1.
  void summary() {
    const ChartData& load = view_.chart(ChartId::Load);
    // Waits until the plotted count equals the axis count. With an axis of 500, nothing is written
    // before record 499 is plotted.
    if (static_cast<std::int64_t>(load.line.size()) != axisCount(load.axis)) return;
    const auto row = *map_.rowWith(RowRole::OperativeSummary);
    // The good count is plotted minus erroneous; min keeps the subtraction from wrapping.
    setCount(row, load.line.size() - std::min(load.errors.size(), load.line.size()));
  }

  void overloadCount() {
    const auto row = *map_.rowWith(RowRole::OverloadCount);
    const RecordArea& area = *map_.overload;
    const VerdictCell* verdict = cell(row, 0);
    // Counts only once the whole overload area is valid and the cell still waits, so the count is
    // written once.
    if (verdict == nullptr || verdict->icon != CellIcon::ToCheck || !valid(area.base, area.end())) return;
    std::size_t good = 0;
    for (std::int32_t i = 0; i < area.count; ++i) {
      good += blockChecksumGood(bytes(area.offsetOf(i), area.covered)) ? 1 : 0;
    }
    setCount(row, good);
  }

  void setCount(std::int32_t row, std::size_t count) {
    VerdictCell* verdict = cell(row, 0);
    if (verdict == nullptr) return;
    decide(*verdict, true);
    cell(row, 1)->text = std::to_string(count);
  }

  const MemoryMap& map_;
  std::span<const std::uint8_t> image_;
  std::int32_t bytesRead_;
  std::int64_t valid_;  // bytesRead, kept inside the image
  IntegrityView& view_;
};

}  // namespace

void checkBlock(std::span<const std::uint8_t> image, ByteRange block, std::int32_t row, std::int32_t bank,
                IntegrityView& view) {
  // block.last is inclusive, and only banks 0 and 1 exist in a row.
  const bool inside = 0 <= block.first && block.first <= block.last && block.last < std::int64_t(image.size());
  if (!inside || row < 0 || static_cast<std::size_t>(row) >= view.rows.size() || bank < 0 || bank > 1) return;
  decide(view.rows[row].bank[bank], blockChecksumGood(image.subspan(block.first, block.size())));
}

std::optional<ImageIdentification> checkIntegrity(LimiterType type, std::span<const std::uint8_t> image,
                                                  std::int32_t bytesRead, IntegrityView& view) {
  // Each call makes a fresh walker; what earlier calls did is known only through `view`.
  return Walker(memoryMap(type), image, bytesRead, view).run();
}

}  // namespace zel::formats
