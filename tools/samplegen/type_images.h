#pragma once

// The makers of each type's image, and what they share.

#include <chrono>
#include <cstdint>

#include "tools/samplegen/crane_operation.h"
#include "tools/samplegen/image_writer.h"
#include "tools/samplegen/sample_image.h"

namespace zel::tools::detail {

SampleImage makeImage140(SampleRandom& random, const SampleIdentity& identity);
SampleImage makeImage140M(SampleRandom& random, const SampleIdentity& identity);
SampleImage makeImage160C(SampleRandom& random, const SampleIdentity& identity);
SampleImage makeImage160M(SampleRandom& random, const SampleIdentity& identity);
SampleImage makeImage160B(SampleRandom& random, const SampleIdentity& identity);

// An empty image of the type's size with its long-term blocks filled with counters (not sealed yet).
SampleImage startImage(formats::LimiterType type, SampleRandom& random, const SampleIdentity& identity);

// A clock that starts early enough before the read date for `records` steps of at most `longestStep`.
SampleClock clockBefore(const Stamp& readDate, std::int32_t records, std::chrono::seconds longestStep);

// Eight flags of a record: working mode, warnings, overload, and a few switches that rarely change.
std::uint8_t flagByte(const RecordState& state, SampleRandom& random);

// Day, month, year, seconds, minutes, hours as BCD bytes from `offset`.
void writeDateTime(ImageWriter& image, std::int64_t offset, const Stamp& stamp);

// Fills the records of a ring in time order from `oldest` on, wrapping at the end of the area: calls
// write(offset, stamp) for each record, seals it, and moves the clock by `firstStep` to `lastStep`.
template <class Write>
void fillRing(ImageWriter& image, SampleRandom& random, const formats::RecordArea& area, std::int32_t oldest,
              SampleClock& clock, std::chrono::seconds firstStep, std::chrono::seconds lastStep, Write write) {
  for (std::int32_t i = 0; i < area.count; ++i) {
    const std::int32_t record = (oldest + i) % area.count;
    write(area.offsetOf(record), clock.now());
    image.sealRecord(area, record);
    clock.advance(
        std::chrono::seconds(random.between(static_cast<int>(firstStep.count()), static_cast<int>(lastStep.count()))));
  }
}

}  // namespace zel::tools::detail
