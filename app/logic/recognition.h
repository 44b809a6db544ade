#pragma once

// Which recorder format a selected file is read as: routing by extension and listed size, and the probes
// that recognise the limiter type of files that carry no type mark by the checksums of known blocks.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace zel::app {

// Format selector values (the open dialog's filter indexes) that selection and recognition set.
inline constexpr int kSelectorBin140Win = 2;
inline constexpr int kSelectorSai140M = 3;
inline constexpr int kSelectorSai160C = 4;
inline constexpr int kSelectorQir160M = 5;
inline constexpr int kSelectorQir160B = 6;
inline constexpr int kSelectorDmx = 7;

// A block of the file: its last byte is its checksum byte.
struct ProbeBlock {
  std::int32_t offset;  // relative to the stage's base
  std::int32_t length;
};

struct ProbeStage {
  const char16_t* typeName;  // "ОНК-160М"
  int selector;
  int badLimit;  // the stage passes with fewer bad blocks than this
  std::int32_t base;
  std::span<const ProbeBlock> blocks;  // bank 0 before bank 1 of each block
};

// ONK-160М, ONK-160Б, ONK-160С, ONK-140М: the order in which the stages run.
const std::array<ProbeStage, 4>& probeStages();

// True when the block of `length` bytes at `offset` in the file at `nativePath` fails the block checksum.
// Bytes beyond the end of the file count as zero; a file that cannot be opened makes every block bad.
// The file is opened and closed for each block.
bool IsBlockChecksumBad(const QString& nativePath, std::int32_t offset, std::int32_t length);

int countBadBlocks(const QString& nativePath, const ProbeStage& stage);

// The selector of the first stage that passes, running each stage only while none before it has;
// none when no stage passes.
std::optional<int> recogniseRecorderFile(const QString& nativePath);

enum class SelectionAction {
  None,       // nothing is loaded
  Load,       // load with `selector`
  Recognise,  // probe the file, then load or ask the user
};

struct SelectionRoute {
  SelectionAction action = SelectionAction::None;
  int selector = 0;  // with Load only

  bool operator==(const SelectionRoute&) const = default;
};

// The route of a selected file by its extension (from the last ".", letter case as it stands) and the
// size text the file list shows for it ("24 КБ").
SelectionRoute routeSelection(const QString& fileName, const QString& sizeText);

// A reader-device file (".zel", letter case as it stands), whose identification the user completes.
bool isReaderDeviceFile(const QString& fileName);

}  // namespace zel::app
