/*
 * Builds what the drive box and the file list show for a drive-letter path, and works out where
 * each navigation step leads. driveBoxEntries asks the drive table about each letter and expands
 * the path's own drive into its folders. fileListEntries maps the path to a native folder through
 * the same table, reads it once, and keeps the folders and the recorder files. The list's order
 * comes from sortFileList, whose two stable sorts share one column variable with
 * compareFileListEntries. The two folderAfter functions turn a drive box choice or a double click
 * back into a path.
 */
#include "app/logic/browser_model.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace zel::app {

namespace {

struct DriveLook {
  int type;
  const char16_t* captionStart;
  int image;
};

// Drive types without a row here give an entry with an empty caption and kNoDriveImage.
constexpr std::array<DriveLook, 4> kDriveLooks{{
    {platform::kDriveFixed, u"Локальный диск (", kFixedDriveImage},
    {platform::kDriveOptical, u"CD-ROM дисковод (", kOpticalDriveImage},
    {platform::kDriveRemovable, u"Съемный диск (", kRemovableDriveImage},
    {platform::kDriveNetwork, u"Сетевой диск (", kNetworkDriveImage},
}};

// The recorder file extensions, in the order the list takes them.
constexpr std::array<const char16_t*, 5> kRecorderExtensions{u".zel", u".bin", u".dmx", u".sai", u".qir"};

DriveBoxEntry driveEntry(int type, const QString& root) {
  for (const DriveLook& look : kDriveLooks) {
    // The caption is the type's text, the root and a closing bracket, for example "Локальный диск
    // (C:)".
    if (look.type == type) return {QString::fromUtf16(look.captionStart) + root + u')', look.image, 0};
  }
  return {QString(), kNoDriveImage, 0};
}

// Only a to z are raised, so "_" (0x5F) sorts after every letter in either case, and Cyrillic
// letters keep their case.
char16_t foldLatin(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

FileListEntry folderEntry(const QString& name) {
  const int image = name == u".." ? kParentFolderImage : kFolderItemImage;
  return {name, image, {QString(), QString::fromUtf16(kFolderKind)}};
}

FileListEntry fileEntry(const QFileInfo& info) {
  return {info.fileName(), kFileImage, {fileSizeText(info.size()), QString::fromUtf16(kFileKind)}};
}

// Index of the recorder extension that `name` ends in, or -1.
int recorderExtensionOf(const QString& name) {
  for (std::size_t i = 0; i < kRecorderExtensions.size(); ++i) {
    if (name.endsWith(QString::fromUtf16(kRecorderExtensions[i]), Qt::CaseInsensitive)) return static_cast<int>(i);
  }
  return -1;
}

// The folder's entries that the list can show, by name; none when the folder cannot be read. A name
// holding "\" cannot be written in a drive-letter path, so it is left out.
std::optional<QFileInfoList> readableEntries(const QString& nativeFolder) {
  const QDir dir(nativeFolder);
  if (!dir.exists() || !dir.isReadable()) return std::nullopt;
  QFileInfoList entries =
      dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
  // This is an ordinal UTF-16 sort; sortFileList later sets the order that is shown.
  entries.removeIf([](const QFileInfo& e) { return e.fileName().contains(u'\\'); });
  std::sort(entries.begin(), entries.end(),
            [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
  return entries;
}

}  // namespace

DriveBox driveBoxEntries(const QString& path, const platform::DriveTable& drives) {
  const QStringList parts = platform::splitPath(path);
  DriveBox box;
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    const QString root = QString(QChar(letter)) + u':';
    const int type = drives.type(root);
    if (type == platform::kDriveNoRoot) continue;
    box.entries.push_back(driveEntry(type, root));
    // Only the drive that is part 0 of the path gets its folders, so later drives still follow
    // them in the box.
    if (parts[0] != root) continue;
    for (qsizetype j = 1; j < parts.size(); ++j) {
      // For "C:\Work\Logs" the entries after "C:" are "Work" with indent 2 and "Logs" with indent
      // 4.
      box.entries.push_back({parts[j], kFolderImage, static_cast<int>(2 * j)});
    }
    // The last entry pushed is the deepest folder, or the drive itself when the path has no
    // folders.
    box.chosen = static_cast<int>(box.entries.size()) - 1;
  }
  return box;
}

const QString& FileListEntry::sortText(int sortColumn) const {
  static const QString kNoSubItem;
  // Column 0, and any negative column, compares by caption; column 2 reads subItems[1], the kind
  // key, and column 3 or higher gets the empty static text.
  if (sortColumn <= 0) return caption;
  const auto index = static_cast<std::size_t>(sortColumn - 1);
  return index < subItems.size() ? subItems[index] : kNoSubItem;
}

// Integer division drops the remainder: 270335 bytes give "263 КБ" and 270336 give "264 КБ".
QString fileSizeText(qint64 bytes) { return QString::number(bytes / 1024) + QStringLiteral(" КБ"); }

std::vector<FileListEntry> fileListEntries(const QString& path, const platform::DriveTable& drives) {
  // The file system ignores the case of the drive letter, so a "c:\..." path still lists its folder.
  const std::optional<QString> native = drives.toNativeAnyCase(path);
  const std::optional<QFileInfoList> entries = native ? readableEntries(*native) : std::nullopt;
  if (!entries) return {};

  std::vector<FileListEntry> list;
  // A path of more than one part is below a drive's root, so it gets a ".." entry.
  if (platform::splitPath(path).size() > 1) list.push_back(folderEntry(QStringLiteral("..")));
  for (const QFileInfo& e : *entries) {
    if (e.isDir()) list.push_back(folderEntry(e.fileName()));
  }
  // One pass per extension, so a file is listed at most once. Files whose captions compare equal
  // stay in pass order through the stable sorts.
  for (int pass = 0; pass < static_cast<int>(kRecorderExtensions.size()); ++pass) {
    for (const QFileInfo& e : *entries) {
      // A folder named like a recorder file is listed once, as a folder.
      if (e.isFile() && recorderExtensionOf(e.fileName()) == pass) list.push_back(fileEntry(e));
    }
  }
  sortFileList(list);
  return list;
}

int compareListTexts(const QString& first, const QString& second) {
  const qsizetype common = std::min(first.size(), second.size());
  for (qsizetype i = 0; i < common; ++i) {
    // "abc" against "ABD" gives 'C' − 'D' = −1.
    const int diff = foldLatin(first[i].unicode()) - foldLatin(second[i].unicode());
    if (diff != 0) return diff;
  }
  // When one text is a prefix of the other, the shorter sorts first: "ab" against "abc" gives −1.
  return static_cast<int>(first.size() - second.size());
}

int compareFileListEntries(const FileListEntry& first, const FileListEntry& second, int sortColumn) {
  return compareListTexts(first.sortText(sortColumn), second.sortText(sortColumn));
}

void sortFileList(std::vector<FileListEntry>& entries) {
  int sortColumn = 0;
  // The lambda captures sortColumn by reference, so each sort pass compares by the column that the
  // template has just set.
  sortFileList(entries, sortColumn, [&sortColumn](const FileListEntry& a, const FileListEntry& b) {
    return compareFileListEntries(a, b, sortColumn);
  });
}

QString folderAfterDriveChoice(const QString& workDir, const QString& caption, int indent) {
  if (indent == 0) {
    // The drive letter stands two places before the end: "Локальный диск (C:)".
    return caption.size() < 3 ? QStringLiteral(":") : QString(caption[caption.size() - 3]) + u':';
  }
  QStringList parts = platform::splitPath(workDir);
  while (!parts.isEmpty() && parts.last() != caption) parts.removeLast();
  return platform::joinPath(parts);
}

std::optional<QString> folderAfterDoubleClick(const QString& workDir, int image, const QString& caption) {
  QStringList parts = platform::splitPath(workDir);
  if (image == kParentFolderImage) {
    if (parts.size() > 1) parts.removeLast();  // never above the drive
  } else if (image == kFolderItemImage) {
    parts.append(caption);
  } else {
    return std::nullopt;
  }
  return platform::joinPath(parts);
}

}  // namespace zel::app
