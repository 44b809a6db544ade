#pragma once

// Sample recorder files of every format, made from a seed, whole or damaged, and the folder of samples
// that the build stages beside the program.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formats/recorder_format.h"
#include "tools/samplegen/sample_image.h"

namespace zel::tools {

enum class SampleKind {
  Bin140Dos,
  Bin140Win,
  Sai140M,
  Sai160C,
  Qir160M,
  Qir160B,
  Dmx140M,
  Dmx160C,
  Dmx160M,
  Dmx160B,
  Zel140,   // reader device, 24 KB: an ONK-140 file in the Windows layout
  Zel140M,  // reader device, 264 KB: the bare image, recognised by its blocks
  Zel160C,
  Zel160M,
  Zel160B,
};

struct SampleKindInfo {
  SampleKind kind;
  formats::LimiterType type;
  std::optional<formats::RecorderFormat> layout;  // none: the bare memory image
  std::string_view extension;
};

std::span<const SampleKindInfo> sampleKinds();
const SampleKindInfo& sampleKindInfo(SampleKind kind);

// What to spoil in a sample. Blocks and records are spoiled in the image before the file is made; the
// file is then filled and cut.
struct FileDamage {
  std::vector<formats::BlockRef> blocks;
  std::vector<std::int32_t> operativeRecords;
  std::vector<std::int32_t> overloadRecords;
  std::vector<formats::ByteRange> filledWithFF;  // file offsets, both included
  std::optional<std::size_t> truncateTo;         // file size

  bool empty() const {
    return blocks.empty() && operativeRecords.empty() && overloadRecords.empty() && filledWithFF.empty() && !truncateTo;
  }
};

struct SampleFile {
  SampleKind kind;
  SampleImage image;  // the image as stored in the file (damage included)
  std::vector<std::uint8_t> bytes;
};

// Throws std::invalid_argument, saying what and where, for damage that does not fit the type or file.
SampleFile makeSampleFile(SampleKind kind, std::uint32_t seed, const FileDamage& damage = {});

// Writes the sample files into `folder` (created when missing) and returns their paths.
std::vector<std::filesystem::path> writeSampleFolder(const std::filesystem::path& folder, std::uint32_t seed);

}  // namespace zel::tools
