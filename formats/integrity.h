#pragma once

// The integrity check of a memory image: one walker for every limiter type, driven by its memory map.
//
// The check works incrementally on the view that it fills. A call with `bytesRead` 0 builds the verdict
// rows and ranges the charts; a later call checks whatever lies below `bytesRead` and was not checked yet:
// the blocks whose cell still waits for a verdict, the operative records after those already plotted, the
// summary once every record is plotted, the overload records. A second call with the same `bytesRead`
// changes nothing. The walker never reads outside `image`, whatever `bytesRead` claims.

#include <cstdint>
#include <optional>
#include <span>

#include "formats/image_identification.h"
#include "formats/integrity_model.h"
#include "formats/memory_maps.h"
#include "formats/passport.h"

namespace zel::formats {

// Runs the check of `type` over `image` (the image buffer; `bytesRead` of its bytes are valid) into
// `view`, which starts empty for a load. Returns the identification read from an ONK-160 image when this
// call reached it (`bytesRead` at least kIdentificationBytesRead), else none.
std::optional<ImageIdentification> checkIntegrity(LimiterType type, std::span<const std::uint8_t> image,
                                                  std::int32_t bytesRead, IntegrityView& view);

// Decides the cell of `bank` (0 or 1) in row `row` of `view` by the checksum of `block` in `image`: icon Good
// when the 8-bit sum of its bytes is 0xFF, else Bad, and its text emptied. Does nothing when the row or bank
// does not exist or the block does not lie inside `image`.
void checkBlock(std::span<const std::uint8_t> image, ByteRange block, std::int32_t row, std::int32_t bank,
                IntegrityView& view);

}  // namespace zel::formats
