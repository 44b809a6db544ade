#pragma once

// A memory image and the view that the integrity walker fills from it, loaded the way the loader does.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/integrity.h"
#include "formats/memory_maps.h"
#include "tools/samplegen/sample_image.h"

namespace zel::formats {
inline void PrintTo(LimiterType type, std::ostream* out) { *out << limiterTypeText(type); }
}  // namespace zel::formats

namespace zel::formats::test {

// A name for parameterised test cases.
inline std::string typeLabel(LimiterType type) {
  constexpr const char* kLabels[] = {"Onk140", "Onk140M", "Onk160C", "Onk160M", "Onk160B"};
  return kLabels[static_cast<int>(type)];
}

inline constexpr LimiterType kAllTypes[] = {LimiterType::Onk140, LimiterType::Onk140M, LimiterType::Onk160C,
                                            LimiterType::Onk160M, LimiterType::Onk160B};

struct Walk {
  explicit Walk(LimiterType t, std::uint32_t seed = 7)
      : type(t), map(memoryMap(t)), image(tools::makeSampleImage(t, seed).bytes) {}

  // One call of the check with `bytesRead`.
  std::optional<ImageIdentification> call(std::int32_t bytesRead) {
    return checkIntegrity(type, image, bytesRead, view);
  }

  // The loader's two calls: building, then the whole image.
  std::optional<ImageIdentification> load() {
    call(0);
    return call(map.imageSize);
  }

  const VerdictCell& cell(std::int32_t row, int bank) const { return view.rows.at(row).bank.at(bank); }
  const ChartData& chart(ChartId id) const { return view.chart(id); }
  std::int32_t row(RowRole role) const { return *map.rowWith(role); }

  // Changes a byte of an operative record and keeps the record good.
  void setOperativeByte(std::int32_t record, std::int32_t offset, std::uint8_t value) {
    tools::setRecordByte(image, map.operative.records, record, offset, value);
  }

  LimiterType type;
  const MemoryMap& map;
  std::vector<std::uint8_t> image;
  IntegrityView view;
};

}  // namespace zel::formats::test
