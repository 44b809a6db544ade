#pragma once

// The long-term counts of a crane that has worked some years, as the recorders keep them in 16-bit counters:
// cycles by load class that add up to the cycles counted in all, most of them light and few overloads, and
// the time each mechanism ran, a share of the engine's hours.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tools/samplegen/image_writer.h"
#include "tools/samplegen/sample_random.h"

namespace zel::tools::detail {

// The six load classes that the ONK-140М, ONK-160С and ONK-160Б count: up to 25 %, to 50, to 75, to 90, to 100
// and above 100 % of the rated load; per mille of all cycles.
inline constexpr int kSixLoadClasses[] = {420, 270, 160, 90, 50, 10};

// `total` cycles spread over load classes by their `perMille` shares, each class give or take a tenth; the
// first class takes what the others leave, so the counts add up to `total`.
std::vector<int> cyclesByLoad(int total, std::span<const int> perMille, SampleRandom& random);

// The minutes each mechanism ran in `hours` of engine time, each `perMille` of it give or take a tenth.
std::vector<int> mechanismMinutes(int hours, std::span<const int> perMille, SampleRandom& random);

// `values` as little-endian 16-bit counters, one after another from `at`.
void writeCounters(ImageWriter& image, std::int64_t at, std::span<const int> values);

// The first byte of the bank-0 block `name` of `type`'s memory map; its counters start there.
std::int64_t blockStart(formats::LimiterType type, std::string_view name);

// The counts of an ONK-160С or ONK-160Б of some thousand engine hours, each at the start of its block:
// "Циклы нагружения", the six classes of kSixLoadClasses; "Рабочие циклы", all cycles, those with a load and
// the limiter's trips; "Время работы механизмов", minutes, a counter for each of `mechanismShares` (per mille
// of the engine hours, in stored order); "Наработка в моточасах", whole hours.
void writeWorkingLife160(ImageWriter& image, formats::LimiterType type, std::span<const int> mechanismShares,
                         SampleRandom& random);

}  // namespace zel::tools::detail
