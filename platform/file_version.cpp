/*
 * Finds the file version in an executable's bytes by scanning for the little-endian signature of
 * the fixed version structure and checking the structure version word after it. queryFileVersionMS
 * maps the file when it can and reads it whole otherwise, then hands the bytes to the same scan.
 */
#include "platform/file_version.h"

#include <QFile>
#include <algorithm>

#include "formats/byte_view.h"
#include "platform/regular_file.h"

namespace zel::platform {
namespace {

std::uint32_t wordAt(std::span<const unsigned char> data, std::size_t offset) {
  return formats::ByteView(data).u32(static_cast<std::int64_t>(offset));
}

std::size_t wordOffset(FixedFileInfoWord word) { return static_cast<std::size_t>(word) * 4; }

// The signature also turns up inside machine code; a real structure has the structure version after it.
bool isFixedFileInfo(std::span<const unsigned char> candidate) {
  return wordAt(candidate, wordOffset(FixedFileInfoWord::Signature)) == kFixedFileInfoSignature &&
         wordAt(candidate, wordOffset(FixedFileInfoWord::StrucVersion)) == kFixedFileInfoStrucVersion;
}

}  // namespace

std::uint32_t findFileVersionMS(std::span<const unsigned char> data) {
  // The signature word 0xFEEF04BD in little-endian byte order.
  const std::array<unsigned char, 4> signature = {0xBD, 0x04, 0xEF, 0xFE};
  auto at = data.begin();
  while (true) {
    at = std::search(at, data.end(), signature.begin(), signature.end());
    const auto offset = static_cast<std::size_t>(at - data.begin());
    // When the search finds nothing, offset equals data.size() and no bytes remain, so a miss and
    // a match too near the end both end the scan.
    if (data.size() - offset < kFixedFileInfoSize) return kNoFileVersion;
    const auto candidate = data.subspan(offset, kFixedFileInfoSize);
    if (isFixedFileInfo(candidate)) return wordAt(candidate, wordOffset(FixedFileInfoWord::FileVersionMS));
    // Resumes one byte on, so overlapping candidates are still tried.
    ++at;
  }
}

std::uint32_t queryFileVersionMS(const QString& path) {
  QFile file(path);
  if (!openRegularFile(file) || file.size() < static_cast<qint64>(kFixedFileInfoSize)) {
    return kNoFileVersion;
  }
  const uchar* mapped = file.map(0, file.size());
  if (mapped != nullptr) {
    return findFileVersionMS({mapped, static_cast<std::size_t>(file.size())});
  }
  const QByteArray bytes = file.readAll();
  return findFileVersionMS(
      {reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
}

VersionNumbers splitVersionWord(std::uint32_t word) {
  const auto value = static_cast<std::int32_t>(word);
  // Division truncates toward zero: kNoFileVersion, as a signed value -1, gives 0 and -1;
  // 0x00050003 gives 5 and 3.
  const std::int32_t major = value / 65536;
  return {major, value - major * 65536};
}

QString versionText(std::uint32_t word) {
  const VersionNumbers numbers = splitVersionWord(word);
  return QString::number(numbers.major) + QLatin1Char('.') + QString::number(numbers.minor);
}

}  // namespace zel::platform
