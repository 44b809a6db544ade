#pragma once

// The drive and file browser without its widgets: what the drive box and the file list show for a
// folder, the file list's sort, and where each navigation step leads. Paths are in drive-letter form.

#include <QString>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/drives.h"

namespace zel::app {

// Images of the drive box, in the order of its image list.
enum DriveBoxImage : int {
  kNoDriveImage = -1,
  kFixedDriveImage = 0,
  kOpticalDriveImage = 1,
  kRemovableDriveImage = 2,
  kNetworkDriveImage = 3,
  kFolderImage = 4,
};

struct DriveBoxEntry {
  QString caption;
  int image = kNoDriveImage;
  int indent = 0;

  bool operator==(const DriveBoxEntry&) const = default;
};

struct DriveBox {
  std::vector<DriveBoxEntry> entries;
  std::optional<int> chosen;  // index into entries; none when the path's drive is not listed as it stands
};

// Drives A to Z that exist, each followed, when it is part 0 of `path` (exactly, so a capital letter),
// by the folders of `path` with indent 2 x j; the last of them, or the drive itself, is chosen.
DriveBox driveBoxEntries(const QString& path, const platform::DriveTable& drives);

// Images of the file list, in the order of its image lists.
enum FileListImage : int {
  kParentFolderImage = 0,
  kFolderItemImage = 1,
  kFileImage = 2,
};

inline constexpr char16_t kFolderKind[] = u"Sort1Leavel";
inline constexpr char16_t kFileKind[] = u"Sort2Leavel";

struct FileListEntry {
  QString caption;
  int image = kFileImage;
  std::array<QString, 2> subItems;  // 0: size text ("264 КБ"), 1: kind key (not shown)

  // The text that sort column `sortColumn` compares: 0 the caption, k > 0 sub-item k - 1 (empty when
  // there is no such sub-item).
  const QString& sortText(int sortColumn) const;
};

// The size text of a file: whole kilobytes, remainder dropped, and " КБ".
QString fileSizeText(qint64 bytes);

// The list for the folder `path`: ".." (except at a drive's root), the folders, then the recorder files
// (.zel, .bin, .dmx, .sai, .qir in any letter case), sorted as the list sorts them. A folder that cannot
// be read gives an empty list; entries that vanish while the folder is read are left out.
std::vector<FileListEntry> fileListEntries(const QString& path, const platform::DriveTable& drives);

// Ordinal comparison of UTF-16 texts in which only the Latin letters a to z count as their capitals:
// the difference at the first differing character, or the difference of the lengths.
int compareListTexts(const QString& first, const QString& second);

// The file list's comparison under `sortColumn`.
int compareFileListEntries(const FileListEntry& first, const FileListEntry& second, int sortColumn);

// Sort by caption, then stably by kind key: folders before files, each kind by caption.
void sortFileList(std::vector<FileListEntry>& entries);

// The same two sorts with the list's own comparison: `sortColumn` is set to 0 for the first and to 2 for
// the second, and `compare(first, second)` (negative, 0 or positive) reads it. `sortColumn` stays 2.
template <class Compare>
void sortFileList(std::vector<FileListEntry>& entries, int& sortColumn, Compare compare) {
  for (const int column : {0, 2}) {
    sortColumn = column;
    std::stable_sort(entries.begin(), entries.end(),
                     [&compare](const FileListEntry& a, const FileListEntry& b) { return compare(a, b) < 0; });
  }
}

// The folder that choosing a drive box entry leads to from `workDir`: a drive entry (indent 0) gives the
// drive's root; a folder entry drops folders from the end up to the deepest one named `caption`.
QString folderAfterDriveChoice(const QString& workDir, const QString& caption, int indent);

// The folder that a double click on a list entry leads to: ".." goes up (never above the drive), a folder
// goes in; a file or any other entry gives none (nothing changes, nothing is rebuilt).
std::optional<QString> folderAfterDoubleClick(const QString& workDir, int image, const QString& caption);

}  // namespace zel::app
