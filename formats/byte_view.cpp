#include "formats/byte_view.h"

#include <algorithm>

#include "formats/checksum.h"
#include "formats/codepage.h"

namespace zel::formats {

std::string ByteView::text(std::int64_t offset, std::int64_t width) const {
  return cp1251ToUtf8(fieldBytes(offset, width));
}

bool ByteView::blockChecksumGood(std::int64_t offset, std::int64_t length) const {
  if (length <= 0) return false;
  // The bytes outside the view are zero and add nothing to the sum.
  const std::int64_t first = std::max<std::int64_t>(offset, 0);
  const std::int64_t last = std::min(offset + length, size());
  return formats::blockChecksumGood(
      first < last ? bytes_.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first))
                   : bytes_.first(0));
}

}  // namespace zel::formats
