#pragma once

// Which recorder format a selected file is read as: routing by extension and listed size, and the block
// check by which the probes of formats/probe_tables.h recognise the limiter type of a file on disk.

#include <QString>

#include <cstdint>
#include <optional>

#include "formats/recorder_format.h"

namespace zel::app {

// True when the block of `length` bytes at `offset` in the file at `nativePath` fails the block checksum.
// Bytes beyond the end of the file count as zero; a file that cannot be opened makes every block bad.
// The file is opened and closed for each block.
bool IsBlockChecksumBad(const QString& nativePath, std::int32_t offset, std::int32_t length);

enum class SelectionAction {
  None,       // nothing is loaded
  Load,       // load as `format`
  Recognise,  // probe the file, then load or ask the user
};

struct SelectionRoute {
  SelectionAction action = SelectionAction::None;
  std::optional<formats::RecorderFormat> format;  // with Load only

  bool operator==(const SelectionRoute&) const = default;
};

// The route of a selected file by its extension (from the last ".", letter case as it stands) and the
// size text the file list shows for it ("24 КБ").
SelectionRoute routeSelection(const QString& fileName, const QString& sizeText);

// A reader-device file (".zel", letter case as it stands), whose identification the user completes.
bool isReaderDeviceFile(const QString& fileName);

}  // namespace zel::app
