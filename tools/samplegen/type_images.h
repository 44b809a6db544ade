#pragma once

// What the generator writes into each type's image: the long-term blocks and, ring by ring, the
// content of a record. Where the rings lie, how they are pointed at and how they are filled is the
// same for every type (formats/rings.h and sample_image.cpp).

#include <chrono>
#include <cstdint>
#include <span>

#include "tools/samplegen/crane_operation.h"
#include "tools/samplegen/image_writer.h"
#include "tools/samplegen/sample_image.h"

namespace zel::tools::detail {

// What a record writer may use.
struct RecordContext {
  ImageWriter& image;
  SampleRandom& random;
  CraneOperation& crane;
  const SampleIdentity& identity;
};

// Writes the content of one record at `at`, written at `stamp`; `previous` is the record written before
// it in this ring (nullptr for the oldest). The ring's mark or time stamp and the check byte are added
// afterwards.
using RecordWriter = void (*)(RecordContext& context, std::int64_t at, const Stamp& stamp, const Stamp* previous);

// One ring of a type: the time from record to record and what a record holds.
struct RingRecipe {
  formats::RingId ring;
  std::chrono::seconds shortestStep;
  std::chrono::seconds longestStep;
  int pauseOneIn = 0;  // now and then (one record in this many) a pause of up to `longestPause` comes first
  std::chrono::hours longestPause{0};
  RecordWriter write;
};

// One limiter type: its long-term content (written before the blocks are sealed) and its rings.
struct TypeRecipe {
  formats::LimiterType type;
  ErrorCodes errorCodes;
  void (*writeLongTerm)(ImageWriter& image, SampleRandom& random, const SampleIdentity& identity);
  std::span<const RingRecipe> rings;
};

const TypeRecipe& recipe140();
const TypeRecipe& recipe140M();
const TypeRecipe& recipe160C();
const TypeRecipe& recipe160M();
const TypeRecipe& recipe160B();

// Eight flags of a record: working mode, warnings, overload, and a few switches that rarely change.
std::uint8_t flagByte(const RecordState& state, SampleRandom& random);

// Day, month, year, seconds, minutes, hours as BCD bytes from `offset`.
void writeDateTime(ImageWriter& image, std::int64_t offset, const Stamp& stamp);

}  // namespace zel::tools::detail
