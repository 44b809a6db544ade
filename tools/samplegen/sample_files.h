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

// A ring record to spoil.
struct RingRecordDamage {
  formats::RingId ring = formats::RingId::Operative;
  std::int32_t slot = 0;
  RecordFault fault = RecordFault::Checksum;
};

// What to spoil in a sample. Blocks and records are spoiled in the image before the file is made; the
// file is then filled and cut.
struct FileDamage {
  std::vector<formats::BlockRef> blocks;
  std::vector<std::int32_t> operativeRecords;
  std::vector<std::int32_t> overloadRecords;
  std::vector<RingRecordDamage> ringRecords;
  // A few spoilt records in every ring, as a recorder shows them after power cuts: two neighbours early in
  // the listing and one in its middle with wrong check bytes, and in a ring with a day test one more with a
  // good check byte over day 00. The oldest and the newest record stay good, so marks, pointers and stamps
  // name the same start as in the whole image.
  bool ringFaults = false;
  std::vector<formats::ByteRange> filledWithFF;  // file offsets, both included
  std::optional<std::size_t> truncateTo;         // file size

  bool empty() const {
    return blocks.empty() && operativeRecords.empty() && overloadRecords.empty() && ringRecords.empty() &&
           !ringFaults && filledWithFF.empty() && !truncateTo;
  }
};

struct SampleFile {
  SampleKind kind;
  SampleImage image;  // the image as stored in the file (damage included)
  std::vector<std::uint8_t> bytes;
};

// Throws std::invalid_argument, saying what and where, for damage that does not fit the type or file.
SampleFile makeSampleFile(SampleKind kind, std::uint32_t seed, const FileDamage& damage = {});

// One file of the sample folder: its name without the extension, its kind, the seed of its image and what
// is spoilt in it.
struct SampleFolderEntry {
  std::string_view name;
  SampleKind kind;
  std::uint32_t seed;
  FileDamage damage;
};

// The files of the sample folder made from `seed`, in the order they are written.
std::vector<SampleFolderEntry> sampleFolderEntries(std::uint32_t seed);

// Writes the sample files into `folder` (created when missing) and returns their paths.
std::vector<std::filesystem::path> writeSampleFolder(const std::filesystem::path& folder, std::uint32_t seed);

}  // namespace zel::tools
