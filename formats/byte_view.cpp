#include "formats/byte_view.h"

#include <algorithm>

#include "formats/codepage.h"

namespace zel::formats {

std::string ByteView::text(std::int64_t offset, std::int64_t width) const {
  return cp1251ToUtf8(fieldBytes(offset, width));
}

bool ByteView::blockChecksumGood(std::int64_t offset, std::int64_t length) const {
  // The bytes outside the view are zero and add nothing to the sum.
  const std::int64_t first = std::max<std::int64_t>(offset, 0);
  const std::int64_t last = std::min(offset + std::max<std::int64_t>(length, 0), size());
  std::uint8_t sum = 0;
  for (std::int64_t i = first; i < last; ++i)
    sum = static_cast<std::uint8_t>(sum + bytes_[static_cast<std::size_t>(i)]);
  return length > 0 && sum == 0xFF;
}

}  // namespace zel::formats
