/*
 * Moves memory images and identification lines between recorder files and memory, following the
 * layout of each format. Reading decodes every readable text field into its identification line
 * and copies as much of the image as the file holds. Writing builds a zero-filled file of the
 * layout's size, then puts in the image, the image sum where the layout stores one, and each text
 * field in the layout's code page.
 */
#include "formats/recorder_file.h"

#include <algorithm>
#include <stdexcept>

#include "formats/codepage.h"

namespace zel::formats {

namespace {

// The bytes of `file` from `offset` on, at most `width` of them; empty beyond the end.
std::span<const std::uint8_t> clip(std::span<const std::uint8_t> file, std::size_t offset, std::size_t width) {
  if (offset >= file.size()) return {};
  return file.subspan(offset, std::min(width, file.size() - offset));
}

std::string loadText(std::span<const std::uint8_t> field, TextCodePage codePage) {
  std::string bytes(field.begin(), field.end());
  // DOS text is turned into cp1251 first, so one conversion to UTF-8 serves both code pages.
  if (codePage == TextCodePage::Cp866) DosToWin(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  // Cuts the text at the first zero byte. With no zero byte, find returns npos and the whole field
  // stays.
  bytes.resize(std::min(bytes.size(), bytes.find('\0')));
  return cp1251ToUtf8(bytes);
}

void storeText(std::span<std::uint8_t> field, std::string_view text, TextCodePage codePage) {
  const std::string bytes = utf8ToCp1251(text);
  // Longer text is cut to the field width in cp1251 bytes. Shorter text leaves the zeros the
  // writer filled the file with, and text as wide as the field gets no terminating zero.
  const std::size_t count = std::min(bytes.size(), field.size());
  std::copy_n(bytes.begin(), count, field.begin());
  if (codePage == TextCodePage::Cp866) WinToDos(field.data(), count);
}

void storeUint32(std::span<std::uint8_t> at, std::uint32_t value) {
  // Least significant byte first.
  for (std::size_t i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

const Layout& requireLayout(RecorderFormat format) {
  const Layout* layout = layoutOf(format);
  if (layout == nullptr) {
    throw std::invalid_argument("recorder format " + std::to_string(static_cast<int>(format)) + " has no file layout");
  }
  return *layout;
}

}  // namespace

std::uint32_t ImageSum(std::span<const std::uint8_t> image) {
  std::uint32_t sum = 0;
  // Adds at most kImageSumRange bytes, wrapping modulo 2^32.
  for (std::uint8_t b : image.first(std::min(image.size(), kImageSumRange))) sum += b;
  return sum;
}

RecorderFileItems readRecorderFile(std::span<const std::uint8_t> file, RecorderFormat format,
                                   std::span<std::uint8_t> image) {
  RecorderFileItems items;
  const Layout* layout = layoutOf(format);
  // An unknown format returns items with no lines set.
  if (layout == nullptr) return items;

  for (const TextField& field : layout->fields) {
    if (field.use == FieldUse::WriteOnly) continue;
    std::string text = loadText(clip(file, field.offset, field.bytesRead()), layout->codePage);
    auto& line = items.lines[field.line];
    // Parts are joined with a space. E.g. Bin140Dos with "ABC" in the first part and zeros in the
    // others gives "ABC" followed by two trailing spaces.
    line = field.use == FieldUse::NextPart ? line.value_or("") + " " + text : std::move(text);
  }

  const auto stored = clip(file, layout->imageOffset, layout->imageSize);
  // A short file yields fewer bytes. imageBytes says how many are valid, and the rest of `image`
  // is left as it was.
  items.imageBytes = std::min(stored.size(), image.size());
  std::copy_n(stored.begin(), items.imageBytes, image.begin());
  return items;
}

std::vector<std::uint8_t> writeRecorderFile(RecorderFormat format, std::span<const std::uint8_t> image,
                                            const PassportLines& lines) {
  std::vector<std::uint8_t> file;
  writeRecorderFile(format, image, lines, file);
  return file;
}

void writeRecorderFile(RecorderFormat format, std::span<const std::uint8_t> image, const PassportLines& lines,
                       std::vector<std::uint8_t>& file) {
  // Unlike reading, an unknown format throws std::invalid_argument.
  const Layout& layout = requireLayout(format);
  // Zero-filling leaves the gaps, the unused field tails and the NextPart fields as zeros.
  file.assign(layout.fileSize, 0);
  const std::span<std::uint8_t> bytes(file);

  const auto imageBytes = image.first(std::min<std::size_t>(image.size(), layout.imageSize));
  std::copy(imageBytes.begin(), imageBytes.end(), bytes.begin() + layout.imageOffset);
  // Written after the copy, so the sum, taken over the source image, replaces four image bytes in
  // the file.
  if (layout.storesImageSum()) {
    storeUint32(bytes.subspan(layout.imageOffset + kImageSumOffset, 4), ImageSum(imageBytes));
  }

  for (const TextField& field : layout.fields) {
    // The whole line goes into the first part, cut to its width; WriteOnly fields are written like
    // the others.
    if (field.use == FieldUse::NextPart) continue;
    storeText(bytes.subspan(field.offset, field.width), lines[field.line], layout.codePage);
  }
}

}  // namespace zel::formats
