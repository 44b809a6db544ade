#pragma once

// The file version of an executable, read from the fixed version structure that it carries: the
// VS_FIXEDFILEINFO layout of Windows executables, thirteen little-endian 32-bit words beginning with the
// signature 0xFEEF04BD and the structure version 0x00010000. Our own build embeds the same structure
// (see fixedFileInfoBytes), so one query reads both.

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zel::platform {

inline constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
inline constexpr std::uint32_t kFixedFileInfoStrucVersion = 0x00010000;
inline constexpr std::size_t kFixedFileInfoWords = 13;
inline constexpr std::size_t kFixedFileInfoSize = kFixedFileInfoWords * 4;

// What the query gives when a file has no readable version.
inline constexpr std::uint32_t kNoFileVersion = 0xFFFFFFFF;

// Word positions inside the structure.
enum class FixedFileInfoWord : std::size_t {
  Signature = 0,
  StrucVersion = 1,
  FileVersionMS = 2,
  FileVersionLS = 3,
  ProductVersionMS = 4,
  ProductVersionLS = 5,
  FileFlagsMask = 6,
  FileFlags = 7,
  FileOS = 8,
  FileType = 9,
  FileSubtype = 10,
  FileDateMS = 11,
  FileDateLS = 12,
};

using FixedFileInfoBytes = std::array<unsigned char, kFixedFileInfoSize>;

// The structure for version major.minor.patch.build, as an executable carries it.
constexpr FixedFileInfoBytes fixedFileInfoBytes(std::uint16_t major, std::uint16_t minor, std::uint16_t patch,
                                                std::uint16_t build) {
  const std::uint32_t ms = (std::uint32_t{major} << 16) | minor;
  const std::uint32_t ls = (std::uint32_t{patch} << 16) | build;
  constexpr std::uint32_t kOsWindows32 = 0x00040004;  // VOS_NT_WINDOWS32
  constexpr std::uint32_t kTypeApplication = 1;       // VFT_APP
  const std::array<std::uint32_t, kFixedFileInfoWords> words = {kFixedFileInfoSignature,
                                                                kFixedFileInfoStrucVersion,
                                                                ms,
                                                                ls,
                                                                ms,
                                                                ls,
                                                                0x3F,
                                                                0,
                                                                kOsWindows32,
                                                                kTypeApplication,
                                                                0,
                                                                0,
                                                                0};
  FixedFileInfoBytes bytes{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    for (std::size_t b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<unsigned char>(words[i] >> (8 * b));
  }
  return bytes;
}

// The most significant file-version word of the first valid structure in `data`, or kNoFileVersion.
std::uint32_t findFileVersionMS(std::span<const unsigned char> data);

// The same for the file at `path`; a missing or unreadable file gives kNoFileVersion.
std::uint32_t queryFileVersionMS(const QString& path);

// Major and minor number of a version word, taken as a signed 32-bit value: the quotient by 65536 truncated
// toward zero and the remainder. The word of a file without version gives 0 and -1.
struct VersionNumbers {
  int major = 0;
  int minor = 0;
};
VersionNumbers splitVersionWord(std::uint32_t word);

// "major.minor", for example "5.3" or "0.-1".
QString versionText(std::uint32_t word);

}  // namespace zel::platform
