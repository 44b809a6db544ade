/*
 * Writes little-endian, BCD and text fields into a caller's byte span, each byte through at(), so
 * a field that runs past the image throws std::out_of_range after storing the bytes that fit; seal
 * puts a checksum of a block's other bytes into its last byte, and the long-term helpers fill,
 * seal and mirror bank blocks.
 */
#include "tools/samplegen/image_writer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "formats/checksum.h"
#include "formats/codepage.h"

namespace zel::tools {

using formats::ByteRange;

std::size_t ImageWriter::at(std::int64_t offset) const {
  if (offset < 0 || static_cast<std::uint64_t>(offset) >= bytes_.size()) {
    throw std::out_of_range("image offset " + std::to_string(offset) + " lies outside the " +
                            std::to_string(bytes_.size()) + "-byte image");
  }
  return static_cast<std::size_t>(offset);
}

void ImageWriter::u16(std::int64_t offset, int value) {
  u8(offset, value & 0xFF);
  // The & 0xFF keeps only the second byte of a negative value, so -1 stores FF FF.
  u8(offset + 1, (value >> 8) & 0xFF);
}

void ImageWriter::u24(std::int64_t offset, int value) {
  u16(offset, value & 0xFFFF);
  u8(offset + 2, value >> 16);
}

void ImageWriter::u32(std::int64_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) u8(offset + i, static_cast<int>(value >> (8 * i)) & 0xFF);
}

void ImageWriter::bcdDate(std::int64_t offset, const Stamp& date) {
  bcd8(offset, date.day);
  bcd8(offset + 1, date.month);
  bcd8(offset + 2, date.year % 100);
}

void ImageWriter::bcdNumber(std::int64_t offset, std::int64_t value, int digits) {
  // Lowest two digits first: 123456 with 6 digits stores 56, 34, 12; an odd digit count rounds up
  // to a whole byte.
  for (int i = 0; i < (digits + 1) / 2; ++i, value /= 100) bcd8(offset + i, static_cast<int>(value % 100));
}

void ImageWriter::text(std::int64_t offset, int width, std::string_view utf8) {
  const std::string bytes = formats::utf8ToCp1251(utf8);
  // Zeroing the whole width first leaves the padding after a shorter text.
  fill(offset, width, 0);
  const auto count = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(width));
  for (std::size_t i = 0; i < count; ++i) {
    u8(offset + static_cast<std::int64_t>(i), static_cast<std::uint8_t>(bytes[i]));
  }
}

void ImageWriter::fill(std::int64_t offset, int count, std::uint8_t value) {
  for (int i = 0; i < count; ++i) u8(offset + i, value);
}

void ImageWriter::seal(ByteRange block) {
  // The check byte is block.last, so the checksum covers every byte before it.
  const auto content = bytes_.subspan(at(block.first), static_cast<std::size_t>(block.size() - 1));
  u8(block.last, formats::blockChecksumByte(content));
}

void ImageWriter::sealRecord(const formats::RecordArea& area, std::int32_t record) {
  const std::int32_t first = area.offsetOf(record);
  seal({first, first + area.covered - 1});
}

void fillLongTermBlocks(ImageWriter& image, const formats::MemoryMap& map, SampleRandom& random) {
  for (const auto& row : map.rows) {
    if (!row.bank[0]) continue;
    const ByteRange block = *row.bank[0];
    // Stops before block.last, the check byte that sealLongTermBlocks writes; an odd content
    // length ends with a lone low byte.
    for (std::int32_t offset = block.first; offset < block.last; offset += 2) {
      const int counter = random.between(0, 9999);
      image.u8(offset, counter & 0xFF);
      if (offset + 1 < block.last) image.u8(offset + 1, counter >> 8);
    }
  }
}

void sealLongTermBlocks(ImageWriter& image, const formats::MemoryMap& map) {
  for (const auto& row : map.rows) {
    if (!row.bank[0]) continue;
    const ByteRange bank0 = *row.bank[0];
    // Sealed before the copy so bank 1 receives the check byte too; a row without a bank-0 block
    // is skipped even when it has a bank 1.
    image.seal(bank0);
    if (!row.bank[1]) continue;
    const auto source =
        image.bytes().subspan(static_cast<std::size_t>(bank0.first), static_cast<std::size_t>(bank0.size()));
    std::copy(source.begin(), source.end(), image.bytes().begin() + row.bank[1]->first);
  }
}

}  // namespace zel::tools
