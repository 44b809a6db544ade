#pragma once

// Drives in the program's own drive-letter form ("C:\home\user\Файлы").
//
// "C:" is the file system's root, a fixed drive. File systems mounted under /media, /run/media and /mnt
// get the letters from "D:" on, in the order of their mount paths, each with the drive type of its kind.
// This is the one place that translates between drive-letter paths and native paths.

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zel::platform {

// Drive types as the Windows drive-type query gives them.
enum DriveType : int {
  kDriveUnknown = 0,
  kDriveNoRoot = 1,  // no such drive
  kDriveRemovable = 2,
  kDriveFixed = 3,
  kDriveNetwork = 4,
  kDriveOptical = 5,
};

struct Drive {
  QChar letter;  // 'A' to 'Z'
  int type = kDriveFixed;
  QString nativeRoot;  // absolute native folder, "/" for C:
};

// One line of a mount table (/proc/self/mounts), its octal escapes (\040 and the like) undone.
struct MountEntry {
  QString device;
  QString mountPoint;
  QString fsType;
};

// The lines of a mount table; malformed lines are passed over.
std::vector<MountEntry> parseMountTable(QByteArrayView text);

// Whether a block device (such as "/dev/sdb1") holds removable media.
using RemovablePredicate = std::function<bool(const QString& device)>;

// The system's answer from /sys/class/block: the device's or its whole disk's "removable" flag.
bool isRemovableBlockDevice(const QString& device);

// The drive type of a mounted file system of kind `fsType` on `device`.
int driveTypeOfMount(const MountEntry& mount, const RemovablePredicate& isRemovable);

class DriveTable {
 public:
  DriveTable() = default;
  explicit DriveTable(std::vector<Drive> drives) : drives_(std::move(drives)) {}

  // C: for "/" and the mounts under /media, /run/media and /mnt from D: on, by mount path.
  static DriveTable fromMounts(const std::vector<MountEntry>& mounts, const RemovablePredicate& isRemovable);

  const std::vector<Drive>& drives() const { return drives_; }

  // The drive type of `root` ("C:", no backslash); kDriveNoRoot for a letter with no drive.
  int type(const QString& root) const;
  const Drive* find(QChar letter) const;

  // "C:" -> "/", "C:\home" -> "/home", "D:\x" -> "<root of D>/x". Empty when `path` is not in drive-letter
  // form, its letter is small or has no drive, or a part of it could not name a native folder.
  std::optional<QString> toNative(const QString& path) const;
  // The same, with a small drive letter taken as its capital (the file system ignores its case).
  std::optional<QString> toNativeAnyCase(const QString& path) const;
  // The drive-letter form of an absolute native path; the drive with the longest matching root wins.
  // Empty when no drive holds it or a name in it holds a "\".
  std::optional<QString> fromNative(const QString& nativePath) const;

 private:
  std::vector<Drive> drives_;
};

// The drives as they are now (from /proc/self/mounts), or the table a test has set.
DriveTable currentDrives();

// Test seam: make `table` the answer of currentDrives(); std::nullopt returns to the system's drives.
void setDriveTableForTesting(std::optional<DriveTable> table);

// Shortcuts on currentDrives().
int driveType(const QString& root);
std::optional<QString> toNativePath(const QString& path);
std::optional<QString> toDriveLetterPath(const QString& nativePath);

// The file a path names, for opening: a drive-letter path translated, a native path (from "/") or a path
// that cannot be translated as it stands.
QString nativeFilePath(const QString& path);
// A native path in drive-letter form where a drive holds it, else as it stands.
QString driveLetterFilePath(const QString& nativePath);
// A file as messages name it: its path on this system (a drive-letter path translated), cleaned, so that it
// can be pasted into a file manager or a terminal.
QString shownFilePath(const QString& path);

// Makes the folder of the drive-letter path `path` the process's current folder. False, and the current
// folder unchanged, when `path` is not in drive-letter form or names no folder that can be made current.
bool setCurrentFolder(const QString& path);

// A drive-letter path split at every "\": part 0 the drive, then the folders.
QStringList splitPath(const QString& path);
QString joinPath(const QStringList& parts);

}  // namespace zel::platform
