#pragma once

// The probes that recognise the limiter type of a file without a type mark: for each candidate type in
// turn, the number of its long-term blocks (both banks) that fail the block checksum. The blocks are those
// of the type's memory map; a small table adds the format a recognised file is read as and the limit of
// bad blocks below which a stage passes.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "formats/passport.h"
#include "formats/recorder_format.h"

namespace zel::formats {

// A block of the file: `length` bytes from image offset `offset`; its last byte is its checksum byte.
struct ProbeBlock {
  std::int32_t offset = 0;
  std::int32_t length = 0;

  bool operator==(const ProbeBlock&) const = default;
};

struct ProbeStage {
  LimiterType type;
  RecorderFormat format;           // the format a file that passes is read as
  int badLimit;                    // the stage passes with fewer bad blocks than this
  std::vector<ProbeBlock> blocks;  // the long-term blocks of the type's map, row by row, bank 0 before bank 1
};

// ONK-160М, ONK-160Б, ONK-160С, ONK-140М: the order in which the stages run.
std::span<const ProbeStage> probeStages();

// Whether the block of `length` bytes at `offset` of the probed file fails the block checksum.
using BlockBad = std::function<bool(std::int32_t offset, std::int32_t length)>;

// The blocks of `stage` that `blockBad` finds bad.
int countBadBlocks(const ProbeStage& stage, const BlockBad& blockBad);

// The format of the first probe stage that passes, running each stage only while none before it has;
// none when no stage passes.
std::optional<RecorderFormat> firstPassingStage(const BlockBad& blockBad);

// The same for a file whose bytes are `file`: bytes beyond its end count as zero.
std::optional<RecorderFormat> recogniseRecorderBytes(std::span<const std::uint8_t> file);

}  // namespace zel::formats
