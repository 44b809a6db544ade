#pragma once

// The Save command without its window: the formats offered for a limiter type, the proposed file name,
// the identification lines taken from the edits, the bytes of the chosen layout, and the atomic write of
// the file.

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/passport.h"
#include "formats/recorder_format.h"

namespace zel::app {

// One entry of the save dialog's filter.
struct SaveEntry {
  formats::RecorderFormat format;
  QString description;
  QString extension;  // without the dot; the dialog's default extension once this entry was chosen
};

inline constexpr std::size_t kSaveEntryCount = 2;
using SaveEntries = std::array<SaveEntry, kSaveEntryCount>;

// The entries offered for `type`, entry 1 first: ONK-140 the Windows and the DOS ".bin" layout, every
// other type DORMEX and then its own layout.
SaveEntries saveEntries(formats::LimiterType type);

// The save dialog's filter text: "description|*.ext|description|*.ext".
QString saveFilter(const SaveEntries& entries);

// The entry of a 1-based filter index; an index the filter does not have counts as entry 1.
const SaveEntry& chosenEntry(const SaveEntries& entries, int filterIndex);

// Crane brand, a blank, crane serial number, a blank, diagnosis date; then every ":" and after that every
// "/" becomes "-".
QString proposedFileName(const QString& craneBrand, const QString& craneSerial, const QString& diagnosisDate);

// The text of an identification line, as an edit shows it.
struct LineText {
  formats::PassportLine line;
  QString text;
};

// Grows `lines` with empty lines to the 18 of the identification list, then puts each text into its line.
// The other lines keep what they hold.
void putEditTexts(QStringList& lines, std::span<const LineText> texts);

// Lines 0, 1 and 4 of a DORMEX header made from `image`; nothing changes when the image cannot give them.
void putDormexLines(QStringList& lines, formats::LimiterType type, std::span<const std::uint8_t> image);

// The whole file of `format` holding `image` and `lines` (missing lines count as empty). A text that
// Windows-1251 cannot hold is stored with a replacement character.
std::vector<std::uint8_t> recorderFileBytes(formats::RecorderFormat format, std::span<const std::uint8_t> image,
                                            const QStringList& lines);

// Writes `bytes` to the file at `nativePath` through a temporary file in the same folder, which replaces
// the file only once every byte is written and synced. None on success, otherwise why it failed, in the
// system's words (a full disk: "No space left on device"); a file that was there before is left as it was.
// The temporary file's name is short, so that a name as long as the file system allows can be replaced.
std::optional<QString> writeFileAtomically(const QString& nativePath, std::span<const std::uint8_t> bytes);

}  // namespace zel::app
