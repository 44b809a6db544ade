/*
 * Builds a table of drive letters from the Linux mount table and translates paths between the
 * "X:\..." form and native paths through it. currentDrives reads /proc/self/mounts on every call
 * unless a test has set a table, so each shortcut such as toNativePath rereads the mounts. Mount
 * lines pass through parseMountTable, which undoes octal escapes, then fromMounts, which keeps
 * those under the mount folders, orders them by path and hands out D to Z after C for "/". A
 * mount's type comes from its file system kind first, and from the /sys removable flag only for
 * other kinds.
 */
#include "platform/drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <map>
#include <mutex>
#include <string_view>

namespace zel::platform {

namespace {

// The separator of drive-letter paths; native paths use '/'.
constexpr QChar kSeparator = u'\\';
constexpr std::array<std::string_view, 3> kMountFolders{"/media", "/run/media", "/mnt"};
constexpr std::array<std::string_view, 2> kOpticalFileSystems{"iso9660", "udf"};
constexpr std::array<std::string_view, 14> kNetworkFileSystems{
    "nfs",  "nfs4", "cifs",  "smb3",  "smbfs",     "ncpfs", "afs",
    "coda", "9p",   "sshfs", "davfs", "glusterfs", "ceph",  "rclone",
};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, const QString& name) {
  // Compared as UTF-8 bytes against the ASCII names, so the match is exact and case-sensitive; the
  // caller lower-cases first.
  const QByteArray utf8 = name.toUtf8();
  const std::string_view key(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  for (std::string_view n : names) {
    if (n == key) return true;
  }
  return false;
}

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// Undo the octal escapes of a mount table field ("\040" for a blank, "\134" for a backslash).
QString unescapeMountField(QByteArrayView field) {
  QByteArray out;
  out.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    // An escape needs three octal digits after the backslash; anything shorter is copied byte by
    // byte. Example: "a\040b" yields "a b", since 0*64 + 4*8 + 0 = 32.
    const bool escape = field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1]) &&
                        isOctalDigit(field[i + 2]) && isOctalDigit(field[i + 3]);
    if (!escape) {
      out.append(field[i]);
      continue;
    }
    out.append(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
    i += 3;
  }
  // The bytes are decoded with Qt's file-name encoding.
  return QFile::decodeName(out);
}

bool isUnderMountFolder(const QString& mountPoint) {
  for (std::string_view folder : kMountFolders) {
    const QString f = QString::fromLatin1(folder.data(), static_cast<qsizetype>(folder.size()));
    // The '/' test keeps "/mntx" from counting as under "/mnt"; the folder itself also counts.
    if (mountPoint == f || mountPoint.startsWith(f + u'/')) return true;
  }
  return false;
}

bool readsOne(const QString& flagFile) {
  QFile file(flagFile);
  // True only when the file opens and its first byte is '1'; a missing or unreadable file gives
  // false.
  return file.open(QIODevice::ReadOnly) && file.read(1) == "1";
}

// "<letter>:" followed by nothing or by "\" and the rest; the rest is returned.
std::optional<QString> restAfterDrive(const QString& path) {
  // Example: "D:" gives an empty rest, "D:\x\y" gives "x\y", "D:x" is refused. The letter itself
  // is not checked here.
  if (path.size() < 2 || path[1] != u':') return std::nullopt;
  if (path.size() > 2 && path[2] != kSeparator) return std::nullopt;
  return path.mid(3);
}

std::optional<QString> translateToNative(const DriveTable& table, const QString& path, QChar letter) {
  const std::optional<QString> rest = restAfterDrive(path);
  const Drive* drive = table.find(letter);
  // A '/' in the rest would split a name on the native side, so such a path is refused.
  if (!rest || drive == nullptr || rest->contains(u'/')) return std::nullopt;
  QString native = drive->nativeRoot;
  if (!native.endsWith(u'/')) native += u'/';
  native += QString(*rest).replace(kSeparator, u'/');
  if (native.size() > 1 && rest->isEmpty()) native.chop(1);  // "D:" -> "<root>", not "<root>/"
  return native;
}

bool rootHolds(const QString& root, const QString& path) {
  // The "/" root holds every absolute path; otherwise a whole component must match, so "/mnt/a"
  // does not hold "/mnt/ab".
  return root == u"/" || path == root || path.startsWith(root + u'/');
}

// Both statics are made on first use; the mutex guards only the test table.
std::mutex& seamMutex() {
  static std::mutex m;
  return m;
}
std::optional<DriveTable>& seamTable() {
  static std::optional<DriveTable> table;
  return table;
}

}  // namespace

std::vector<MountEntry> parseMountTable(QByteArrayView text) {
  std::vector<MountEntry> mounts;
  // simplified() collapses runs of white space so the split gives one field per word; a line with
  // fewer than three fields, such as the empty one after the last newline, is skipped.
  for (const QByteArray& line : text.toByteArray().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 3 || fields[0].isEmpty()) continue;
    mounts.push_back({unescapeMountField(fields[0]), unescapeMountField(fields[1]), unescapeMountField(fields[2])});
  }
  return mounts;
}

bool isRemovableBlockDevice(const QString& device) {
  if (!device.startsWith(u"/dev/")) return false;
  const QString node = QFileInfo(device).canonicalFilePath();  // follows /dev/disk/by-* and /dev/mapper links
  if (node.isEmpty()) return false;
  // The class entry of the node's name resolves into the device tree, where a partition's folder
  // sits inside its whole disk's folder.
  const QString sys = QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(node).fileName()).canonicalFilePath();
  if (sys.isEmpty()) return false;
  if (QFileInfo::exists(sys + QStringLiteral("/removable"))) return readsOne(sys + QStringLiteral("/removable"));
  return readsOne(sys + QStringLiteral("/../removable"));  // a partition: ask its whole disk
}

int driveTypeOfMount(const MountEntry& mount, const RemovablePredicate& isRemovable) {
  QString kind = mount.fsType.toLower();
  // Example: "fuse.sshfs" is matched as "sshfs", a network drive.
  if (kind.startsWith(u"fuse.")) kind = kind.mid(5);
  // The kind is tested first, so an optical or network mount never reaches the removable check.
  if (contains(kOpticalFileSystems, kind)) return kDriveOptical;
  if (contains(kNetworkFileSystems, kind)) return kDriveNetwork;
  if (isRemovable && isRemovable(mount.device)) return kDriveRemovable;
  return kDriveFixed;
}

DriveTable DriveTable::fromMounts(const std::vector<MountEntry>& mounts, const RemovablePredicate& isRemovable) {
  std::map<QString, int> typeByMountPoint;  // ordered by mount path; a later mount covers an earlier one
  for (const MountEntry& m : mounts) {
    // Mounts outside the folders, "/" among them, get no entry here; C: is added on its own.
    if (isUnderMountFolder(m.mountPoint)) typeByMountPoint[m.mountPoint] = driveTypeOfMount(m, isRemovable);
  }
  std::vector<Drive> drives{{u'C', kDriveFixed, QStringLiteral("/")}};
  char16_t letter = u'D';
  for (const auto& [mountPoint, type] : typeByMountPoint) {
    // At most 23 mounts get letters, D to Z; the ones after them in path order are left out.
    if (letter > u'Z') break;
    drives.push_back({QChar(letter++), type, mountPoint});
  }
  return DriveTable(std::move(drives));
}

// Letters are compared exactly, so a small letter finds nothing.
const Drive* DriveTable::find(QChar letter) const {
  for (const Drive& d : drives_) {
    if (d.letter == letter) return &d;
  }
  return nullptr;
}

int DriveTable::type(const QString& root) const {
  // Only the two-character form is accepted: "D:\" or "D" gives kDriveNoRoot.
  if (root.size() != 2 || root[1] != u':') return kDriveNoRoot;
  const Drive* drive = find(root[0]);
  return drive != nullptr ? drive->type : kDriveNoRoot;
}

std::optional<QString> DriveTable::toNative(const QString& path) const {
  if (path.isEmpty() || path[0] < u'A' || path[0] > u'Z') return std::nullopt;
  return translateToNative(*this, path, path[0]);
}

std::optional<QString> DriveTable::toNativeAnyCase(const QString& path) const {
  if (path.isEmpty() || path[0].toUpper() < u'A' || path[0].toUpper() > u'Z') return std::nullopt;
  return translateToNative(*this, path, path[0].toUpper());
}

std::optional<QString> DriveTable::fromNative(const QString& nativePath) const {
  if (!nativePath.startsWith(u'/')) return std::nullopt;
  // cleanPath drops "." and ".." parts and doubled slashes first, so "/media/a/../b" is looked up
  // as "/media/b".
  const QString path = QDir::cleanPath(nativePath);
  if (path.contains(kSeparator)) return std::nullopt;
  const Drive* best = nullptr;
  QString bestRoot;
  for (const Drive& d : drives_) {
    const QString root = QDir::cleanPath(d.nativeRoot);
    if (rootHolds(root, path) && (best == nullptr || root.size() > bestRoot.size())) {
      best = &d;
      bestRoot = root;
    }
  }
  if (best == nullptr) return std::nullopt;
  // Skips the root and its slash; for "/" only the slash.
  QString rest = path.mid(bestRoot == u"/" ? 1 : bestRoot.size() + 1);
  QString result = QString(best->letter) + u':';
  if (!rest.isEmpty()) result += kSeparator + rest.replace(u'/', kSeparator);
  return result;
}

DriveTable currentDrives() {
  {
    std::lock_guard lock(seamMutex());
    // A copy is returned, so a later reset of the test table does not change it.
    if (seamTable()) return *seamTable();
  }
  QFile mounts(QStringLiteral("/proc/self/mounts"));
  // An unreadable mount table gives empty text and so a table with C: alone.
  const QByteArray text = mounts.open(QIODevice::ReadOnly) ? mounts.readAll() : QByteArray();
  return DriveTable::fromMounts(parseMountTable(text), isRemovableBlockDevice);
}

void setDriveTableForTesting(std::optional<DriveTable> table) {
  std::lock_guard lock(seamMutex());
  seamTable() = std::move(table);
}

int driveType(const QString& root) { return currentDrives().type(root); }

std::optional<QString> toNativePath(const QString& path) { return currentDrives().toNative(path); }

std::optional<QString> toDriveLetterPath(const QString& nativePath) { return currentDrives().fromNative(nativePath); }

QString nativeFilePath(const QString& path) {
  if (path.startsWith(u'/')) return path;  // already native; spares reading the mount table
  return toNativePath(path).value_or(path);
}

QString driveLetterFilePath(const QString& nativePath) { return toDriveLetterPath(nativePath).value_or(nativePath); }

// Example: "D:\a\..\b" becomes "<root of D>/b" after translation and cleaning.
QString shownFilePath(const QString& path) { return QDir::toNativeSeparators(QDir::cleanPath(nativeFilePath(path))); }

bool setCurrentFolder(const QString& path) {
  const std::optional<QString> native = toNativePath(path);
  // A path that cannot be translated leaves the current folder untouched.
  return native && QDir::setCurrent(*native);
}

QStringList splitPath(const QString& path) { return path.split(kSeparator); }

QString joinPath(const QStringList& parts) { return parts.join(kSeparator); }

}  // namespace zel::platform
