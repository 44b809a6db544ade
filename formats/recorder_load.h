#pragma once

// What loading a recorder file does to the program's state, worked out without a window: the limiter type
// text, the type whose badge lights and whose integrity check runs, the memory image in its buffer, the
// count of valid image bytes and the identification texts in the order they are set.
//
// The file is read as the layout its format selector names, never guessed. A file shorter than its image
// gets the image bytes that it holds and zeros after them, and the count of valid bytes says how many it
// held, so that nothing of an earlier image passes for this file's.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/image_identification.h"
#include "formats/passport.h"

namespace zel::formats {

// A text for one identification line; the line names the edit that shows it.
struct IdentificationItem {
  PassportLine line;
  std::string text;  // UTF-8

  bool operator==(const IdentificationItem&) const = default;
};

// The two image buffers of the program: `Image140` for ONK-140 files, `Image` for every other type. A buffer
// shorter than its image receives what fits.
struct ImageBuffers {
  std::span<std::uint8_t> image140;
  std::span<std::uint8_t> image;
};

enum class LoadedImage { None, Image140, Image };

struct RecorderLoad {
  bool refused = false;  // the file is too short to be a recorder file: nothing else is set
  std::string typeName;  // UTF-8; empty for a selector with no layout
  // The type whose badge lights and whose integrity check runs; none: no badge, no check.
  std::optional<LimiterType> checkedType;
  LoadedImage image = LoadedImage::None;  // the buffer that received the image
  std::int32_t bytesRead = 0;             // the image bytes the file held
  std::vector<IdentificationItem> items;  // set one after another
  bool itemsBeforeCheck = false;          // DORMEX: the header first, so that the check's values win
};

// The most leading bytes of a file that any format reads.
std::size_t loaderReadLimit();

// Loads `file`, the first bytes of a file of `fileSize` bytes (at least loaderReadLimit() of them when the
// file is that long), as the format that `selector` names (the open dialog's filter index). Selector 8 and
// values outside 1 to 7 read nothing. Writes the image into its buffer of `buffers` unless the file is
// refused or nothing is read; the other buffer is not touched.
RecorderLoad loadRecorderBytes(int selector, std::span<const std::uint8_t> file, std::uint64_t fileSize,
                               const ImageBuffers& buffers);

// The items of `identification` that are present, as lines.
std::vector<IdentificationItem> identificationItems(const ImageIdentification& identification);

}  // namespace zel::formats
