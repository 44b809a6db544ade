// Reads arbitrary bytes as every recorder format, then writes what was read and reads it again: the second
// read must give the same lines (the joined DOS operator's name aside) and the same image.
// Run with -max_len=300000 so that inputs reach the header fields after a 0x42000-byte image.

#include <cstdlib>
#include <vector>

#include "formats/codepage.h"
#include "formats/recorder_file.h"

namespace {

using namespace zel::formats;

void check(bool condition) {
  if (!condition) std::abort();
}

void readWriteRead(std::span<const std::uint8_t> data, RecorderFormat format) {
  std::vector<std::uint8_t> image(kImageBufferSize);
  const RecorderFileItems first = readRecorderFile(data, format, image);
  const Layout* layout = layoutOf(format);
  if (layout == nullptr) {
    check(first.imageBytes == 0);
    return;
  }

  PassportLines lines;
  for (std::size_t i = 0; i < kPassportLineCount; ++i) lines[i] = first.lines[i].value_or("");
  const auto file = writeRecorderFile(format, std::span(image).first(first.imageBytes), lines);
  check(file.size() == layout->fileSize);

  std::vector<std::uint8_t> again(kImageBufferSize);
  const RecorderFileItems second = readRecorderFile(file, format, again);
  check(second.imageBytes == layout->imageSize);
  for (std::size_t i = 0; i < kPassportLineCount; ++i) {
    if (format == RecorderFormat::Bin140Dos && i == plOperator) continue;
    check(second.lines[i] == first.lines[i]);
  }
  for (std::size_t i = 0; i < first.imageBytes; ++i) {
    const bool sumByte = layout->storesImageSum() && i >= kImageSumOffset && i < kImageSumOffset + 4;
    check(sumByte || again[i] == image[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  for (int format = 0; format <= 9; ++format) readWriteRead(bytes, static_cast<RecorderFormat>(format));

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string cp1251 = utf8ToCp1251(text);
  check(utf8ToCp1251(cp1251ToUtf8(cp1251)) == cp1251);
  return 0;
}
