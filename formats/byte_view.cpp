#include "formats/byte_view.h"

#include "formats/codepage.h"

namespace zel::formats {

std::string ByteView::text(std::int64_t offset, std::int64_t width) const {
  return cp1251ToUtf8(fieldBytes(offset, width));
}

bool ByteView::blockChecksumGood(std::int64_t offset, std::int64_t length) const {
  std::uint8_t sum = 0;
  for (std::int64_t i = 0; i < length; ++i) sum = static_cast<std::uint8_t>(sum + u8(offset + i));
  return sum == 0xFF;
}

}  // namespace zel::formats
