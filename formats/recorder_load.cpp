#include "formats/recorder_load.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "formats/image_identification.h"
#include "formats/recorder_file.h"
#include "formats/recorder_format.h"

namespace zel::formats {

namespace {

// The types whose text a DORMEX file may store, and what each loads as. An ONK-140М image is stored as
// ONK-140; any other text, "ОНК-140М" included, loads without badge and check.
constexpr std::array<std::pair<LimiterType, LimiterType>, 4> kDormexTypes{{
    {LimiterType::Onk140, LimiterType::Onk140M},
    {LimiterType::Onk160M, LimiterType::Onk160M},
    {LimiterType::Onk160C, LimiterType::Onk160C},
    {LimiterType::Onk160B, LimiterType::Onk160B},
}};

std::optional<LimiterType> dormexType(std::string_view stored) {
  const auto named = limiterTypeFromText(stored);
  for (const auto& [storedAs, loadsAs] : kDormexTypes) {
    if (named == storedAs) return loadsAs;
  }
  return std::nullopt;
}

// Lines that a file may hold but no edit shows: the type text goes to the type name, the version byte and
// the reading date are left to the commands that need them.
constexpr bool shownInEdit(PassportLine line) {
  return line != plTypeName && line != plDeviceByte && line != plReadDate;
}

// The header texts in field order; a text of several fields once, joined.
std::vector<IdentificationItem> headerItems(const Layout& layout, const RecorderFileItems& read) {
  std::vector<IdentificationItem> items;
  for (const TextField& field : layout.fields) {
    if (field.use != FieldUse::ReadWrite || !shownInEdit(field.line)) continue;
    items.push_back({field.line, read.lines[field.line].value_or("")});
  }
  return items;
}

// The second limiter number of a Windows-layout ONK-140 file: the installation date that opens the image,
// bytes b1.b0.b2 as hex pairs.
IdentificationItem installDateItem(std::span<const std::uint8_t> image) {
  return {plLimiterNo2, installDateText140(image)};
}

std::span<std::uint8_t> bufferFor(const Layout& layout, const ImageBuffers& buffers) {
  const auto buffer = layout.limiterType == LimiterType::Onk140 ? buffers.image140 : buffers.image;
  return buffer.first(std::min<std::size_t>(buffer.size(), layout.imageSize));
}

}  // namespace

std::size_t loaderReadLimit() {
  std::size_t limit = 0;
  for (int selector = 1; const Layout* layout = layoutOf(static_cast<RecorderFormat>(selector)); ++selector) {
    limit = std::max<std::size_t>(limit, layout->fileSize);
  }
  return limit;
}

RecorderLoad loadRecorderBytes(int selector, std::span<const std::uint8_t> file, std::uint64_t fileSize,
                               const ImageBuffers& buffers) {
  RecorderLoad load;
  if (fileSize < kMinLoadableFileSize) {
    load.refused = true;
    return load;
  }
  const auto format = static_cast<RecorderFormat>(selector);
  const Layout* layout = format == RecorderFormat::ZelFile ? nullptr : layoutOf(format);
  if (layout == nullptr) return load;

  // The image bytes the file holds, then zeros to the image's end.
  const std::span<std::uint8_t> image = bufferFor(*layout, buffers);
  const RecorderFileItems read = readRecorderFile(file, format, image);
  std::fill(image.begin() + static_cast<std::ptrdiff_t>(read.imageBytes), image.end(), std::uint8_t{0});
  load.image = layout->limiterType == LimiterType::Onk140 ? LoadedImage::Image140 : LoadedImage::Image;
  load.bytesRead = static_cast<std::int32_t>(read.imageBytes);
  load.items = headerItems(*layout, read);

  if (!layout->limiterType) {
    load.typeName = read.lines[plTypeName].value_or("");
    load.checkedType = dormexType(load.typeName);
    if (load.checkedType) load.typeName = std::string(limiterTypeText(*load.checkedType));
    load.itemsBeforeCheck = true;
    return load;
  }

  const LimiterType type = *layout->limiterType;
  load.typeName = std::string(limiterTypeText(type));
  load.checkedType = type;
  if (format == RecorderFormat::Bin140Win) load.items.push_back(installDateItem(image));
  const auto fromImage = identificationItems(imageIdentification(type, image));
  load.items.insert(load.items.end(), fromImage.begin(), fromImage.end());
  return load;
}

std::vector<IdentificationItem> identificationItems(const ImageIdentification& id) {
  const std::pair<PassportLine, const std::optional<std::string>*> lines[] = {
      {plLimiterSerial, &id.limiterSerial}, {plLimiterBrand, &id.limiterBrand}, {plCraneSerial, &id.craneSerial},
      {plCraneYear, &id.craneYear},         {plCraneGroup, &id.craneGroup},     {plCraneBrand, &id.craneBrand},
      {plCraneMaker, &id.craneMaker},
  };
  std::vector<IdentificationItem> items;
  for (const auto& [line, text] : lines) {
    if (*text) items.push_back({line, **text});
  }
  return items;
}

}  // namespace zel::formats
