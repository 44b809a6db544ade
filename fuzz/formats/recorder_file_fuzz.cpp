// A selected recorder file as the program meets it: recognition by the probes on the file's bytes, then
// loading as a format selector (0 to 9, each input one of them), the integrity check of the loaded type in
// its two passes as the window runs it, and the identification items; then, for half the inputs, what was
// read as that format is written and read again (as Save does): the second read must give the same lines
// (the joined DOS operator's name aside) and the same image.
//
// A recorder file is some 270 KB, most of it image; fuzzing such inputs whole spends the time on copying
// them. An input therefore describes a file: a sample file of the generator (intact, so that the checksums
// hold and the checks go deep), its size, and patches of bytes written over it:
//   byte 0      the sample (every kind of the generator, then an empty file)
//   byte 1      the format selector, its low four bits modulo 10; bit 7 set: written and read again
//   bytes 2..4  the file size, little-endian, modulo the longest file any format reads plus 4 KB
//   then        patches: a 3-byte little-endian offset (modulo the size), a length byte, that many bytes

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/codepage.h"
#include "formats/integrity.h"
#include "formats/probe_tables.h"
#include "formats/recorder_file.h"
#include "formats/recorder_load.h"
#include "tools/samplegen/sample_files.h"

namespace {

using namespace zel::formats;

void check(bool condition) {
  if (!condition) std::abort();
}

// The program's image buffers, made once.
std::vector<std::uint8_t>& image140() {
  static std::vector<std::uint8_t> buffer(kImage140BufferSize);
  return buffer;
}
std::vector<std::uint8_t>& image() {
  static std::vector<std::uint8_t> buffer(kImageBufferSize);
  return buffer;
}

void load(std::span<const std::uint8_t> file, int selector) {
  const RecorderLoad load = loadRecorderBytes(selector, file.first(std::min(file.size(), loaderReadLimit())),
                                              file.size(), {image140(), image()});
  if (load.refused) {
    check(file.size() < kMinLoadableFileSize);
    return;
  }
  check(load.bytesRead >= 0 && static_cast<std::size_t>(load.bytesRead) <= kImageBufferSize);
  if (!load.checkedType) return;
  const std::vector<std::uint8_t>& loaded = load.image == LoadedImage::Image140 ? image140() : image();
  // Kept between loads, as the window keeps its own, and emptied when a file is selected, as it is there.
  static IntegrityView view;
  view.clear();
  // First the rows with nothing read, then the check of what the file held.
  for (const std::int32_t bytesRead : {0, load.bytesRead}) {
    if (const auto identification = checkIntegrity(*load.checkedType, loaded, bytesRead, view))
      identificationItems(*identification);
  }
}

void readWriteRead(std::span<const std::uint8_t> data, RecorderFormat format) {
  const Layout* layout = layoutOf(format);
  std::vector<std::uint8_t>& read = image();
  const RecorderFileItems first = readRecorderFile(data, format, read);
  if (layout == nullptr) {
    check(first.imageBytes == 0);
    return;
  }

  PassportLines lines;
  for (std::size_t i = 0; i < kPassportLineCount; ++i) lines[i] = first.lines[i].value_or("");
  static std::vector<std::uint8_t> file;  // kept between inputs, as its size is
  writeRecorderFile(format, std::span(read).first(first.imageBytes), lines, file);
  check(file.size() == layout->fileSize);

  static std::vector<std::uint8_t> again(kImageBufferSize);
  const RecorderFileItems second = readRecorderFile(file, format, again);
  check(second.imageBytes == layout->imageSize);
  for (std::size_t i = 0; i < kPassportLineCount; ++i) {
    if (format == RecorderFormat::Bin140Dos && i == plOperator) continue;
    check(second.lines[i] == first.lines[i]);
  }
  // The image as read, but for the image sum, which the layouts that store it compute anew.
  const std::size_t size = first.imageBytes;
  const std::size_t sumBegin = layout->storesImageSum() ? std::min(kImageSumOffset, size) : size;
  const std::size_t sumEnd = std::min(sumBegin + 4, size);
  check(std::memcmp(again.data(), read.data(), sumBegin) == 0);
  check(std::memcmp(again.data() + sumEnd, read.data() + sumEnd, size - sumEnd) == 0);
}

// The file an input describes, in a buffer kept between inputs.
std::span<const std::uint8_t> describedFile(std::span<const std::uint8_t> input) {
  static const std::vector<std::vector<std::uint8_t>> samples = [] {
    std::vector<std::vector<std::uint8_t>> files;
    for (const auto& info : zel::tools::sampleKinds()) files.push_back(zel::tools::makeSampleFile(info.kind, 1).bytes);
    files.emplace_back();
    return files;
  }();
  const auto byteAt = [&](std::size_t i) { return i < input.size() ? std::size_t{input[i]} : std::size_t{0}; };
  static std::vector<std::uint8_t> file(loaderReadLimit() + 4096);
  const std::vector<std::uint8_t>& sample = samples[byteAt(0) % samples.size()];
  const std::size_t size = (byteAt(2) | byteAt(3) << 8 | byteAt(4) << 16) % file.size();
  const std::size_t copied = std::min(size, sample.size());
  std::copy_n(sample.begin(), copied, file.begin());
  std::fill(file.begin() + static_cast<std::ptrdiff_t>(copied), file.begin() + static_cast<std::ptrdiff_t>(size),
            std::uint8_t{0});
  for (std::size_t at = 5; at + 4 <= input.size() && size > 0;) {
    std::size_t offset = (byteAt(at) | byteAt(at + 1) << 8 | byteAt(at + 2) << 16) % size;
    const std::size_t length = byteAt(at + 3);
    at += 4;
    for (std::size_t i = 0; i < length && at < input.size() && offset < size; ++i) file[offset++] = input[at++];
  }
  return std::span(file).first(size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const std::span<const std::uint8_t> file = describedFile(input);
  if (const auto recognised = recogniseRecorderBytes(file)) check(layoutOf(*recognised) != nullptr);
  const int selector = size > 1 ? (data[1] & 0x0F) % 10 : 0;
  load(file, selector);
  if (size > 1 && (data[1] & 0x80) != 0) readWriteRead(file, static_cast<RecorderFormat>(selector));

  // The header texts, converted both ways.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string cp1251 = utf8ToCp1251(text);
  check(utf8ToCp1251(cp1251ToUtf8(cp1251)) == cp1251);
  return 0;
}
