#pragma once

// The recorder file layouts as tables: where the memory image lies and which identification line each
// fixed-width text field holds. No layout carries a magic number, a version or a length: a file is read as
// the layout its `RecorderFormat` names.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "formats/passport.h"

namespace zel::formats {

// The format selector; the values are the open dialog's filter indexes.
enum class RecorderFormat {
  Bin140Dos = 1,  // ONK-140 .bin, DOS layout (code page 866)
  Bin140Win,      // ONK-140 .bin, Windows layout
  Sai140M,        // ONK-140М .sai
  Sai160C,        // ONK-160С .sai
  Qir160M,        // ONK-160М .qir
  Qir160B,        // ONK-160Б .qir
  DmxFile,        // DORMEX .dmx, any 0x42000-byte image, type named in a text field
  ZelFile,        // reader-device .zel: no layout of its own, never written
};

// The selector value of `format`: the open dialog's filter index.
constexpr int selectorOf(RecorderFormat format) { return static_cast<int>(format); }

// The memory images and the program's two buffers for them: `Image140` receives the image of an ONK-140, `Image`
// the image of every other type; each buffer is longer than its image.
inline constexpr std::size_t kImage140Size = 0x6000;       // bytes of an ONK-140 memory image
inline constexpr std::size_t kImageSize = 0x42000;         // bytes of the memory image of every other type
inline constexpr std::size_t kImage140BufferSize = 26000;  // bytes of the buffer `Image140`
inline constexpr std::size_t kImageBufferSize = 300000;    // bytes of the buffer `Image`

// Bytes that a file must hold at least, whatever its format: a shorter file is refused (24,576).
inline constexpr std::uint64_t kMinLoadableFileSize = 0x6000;

// The 32-bit image sum of the 0x42000-byte layouts covers image bytes 0 to 0x407FF and is stored,
// little-endian, at file offsets 0x40800-0x40803 in place of the image bytes there.
inline constexpr std::size_t kImageSumRange = 0x40800;
inline constexpr std::size_t kImageSumOffset = 0x40800;

// The ONK-140 ".bin" layouts: a 180-byte header of text fields, then the image.
inline constexpr std::uint32_t kBinImageOffset = 0xB4;
inline constexpr std::uint32_t kBinFileSize = kBinImageOffset + kImage140Size;

enum class TextCodePage { Cp1251, Cp866 };

enum class FieldUse {
  ReadWrite,  // written and read back
  WriteOnly,  // written, never read
  NextPart,   // a further part of the line before: written as zeros, read and joined with a blank
};

// A fixed-width text field: the first `width` bytes of the text, zero padded; no terminator when full.
// A reader takes the bytes up to the first zero or up to `readWidth`.
struct TextField {
  std::uint32_t offset;
  std::uint16_t width;
  PassportLine line;
  FieldUse use = FieldUse::ReadWrite;
  std::uint16_t readWidth = 0;  // 0: the whole width

  constexpr std::size_t bytesRead() const { return readWidth != 0 ? readWidth : width; }
};

struct Layout {
  RecorderFormat format;
  std::string_view name;
  std::optional<LimiterType> limiterType;  // none for DORMEX: its type text names it
  std::uint32_t imageOffset;
  std::uint32_t imageSize;
  std::uint32_t fileSize;  // size of a written file
  TextCodePage codePage;
  std::span<const TextField> fields;  // in file order

  // The 0x42000-byte layouts carry the image sum.
  constexpr bool storesImageSum() const { return imageSize == kImageSize; }
};

// The layout of `format`; nullptr for `ZelFile` and for values outside the selector's range.
const Layout* layoutOf(RecorderFormat format);

// The formats a limiter type is saved in, in the order the save dialog offers them:
// ONK-140: Bin140Win, Bin140Dos; the others: DmxFile, then their own layout.
std::span<const RecorderFormat> formatsForType(LimiterType type);

}  // namespace zel::formats
