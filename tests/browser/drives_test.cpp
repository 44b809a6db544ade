/*
 * Tests DriveTable, which maps drive-letter paths such as C:\home to native paths and back. It
 * also tests how a table is built from a parsed mount list, and the free functions that answer
 * from a process-wide table that setDriveTableForTesting can replace. The sample table nests E's
 * root inside D's, and gives F's root a trailing slash.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/drives.h"

namespace zel::platform {
namespace {

DriveTable sampleDrives() {
  return DriveTable({{u'C', kDriveFixed, "/"},
                     {u'D', kDriveRemovable, "/media/u/USB DISK"},
                     {u'E', kDriveFixed, "/media/u/USB DISK/inner"},
                     {u'F', kDriveNetwork, "/mnt/net/"}});
}

struct Translation {
  const char* drivePath;
  const char* nativePath;
};

TEST(DrivePaths, TranslateBothWays) {
  // Each case is checked both ways, so every native path here has exactly one drive form, and
  // every drive form has one native path.
  const Translation cases[] = {
      {"C:", "/"},
      {"C:\\home", "/home"},
      {"C:\\home\\user\\Файлы", "/home/user/Файлы"},
      {"D:", "/media/u/USB DISK"},
      {"D:\\x\\y", "/media/u/USB DISK/x/y"},
      {"E:\\z", "/media/u/USB DISK/inner/z"},  // the longest root wins
      {"F:\\a", "/mnt/net/a"},
      {"C:\\media\\u\\USB DISK2", "/media/u/USB DISK2"},  // a root matches whole names only
  };
  const DriveTable drives = sampleDrives();
  for (const Translation& c : cases) {
    SCOPED_TRACE(c.drivePath);
    EXPECT_EQ(drives.toNative(QString::fromUtf8(c.drivePath)), QString::fromUtf8(c.nativePath));
    EXPECT_EQ(drives.fromNative(QString::fromUtf8(c.nativePath)), QString::fromUtf8(c.drivePath));
  }
}

TEST(DrivePaths, RejectsWhatNoDriveHolds) {
  const DriveTable drives = sampleDrives();
  // Drive paths that are rejected: a small letter, an unknown letter, no letter, a letter without
  // a backslash, a bare colon, a server share, and a forward slash inside.
  for (const char* path : {"c:\\home", "G:\\x", "home", "C:home", "", ":", "\\\\server\\share", "C:\\a/b"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(drives.toNative(QString::fromUtf8(path)), std::nullopt);
  }
  // A native path is rejected when it is relative, empty or holds a backslash. It is also rejected
  // when it lies under no root, as /home does in a table without /.
  for (const char* path : {"relative/x", "", "/home/a\\b"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(drives.fromNative(QString::fromUtf8(path)), std::nullopt);
  }
  EXPECT_EQ(DriveTable({{u'D', kDriveFixed, "/mnt/d"}}).fromNative("/home"), std::nullopt);
}

TEST(DrivePaths, SmallLetterOnlyWhenAskedFor) {
  const DriveTable drives = sampleDrives();
  // Only toNativeAnyCase accepts a small letter, and still only for a letter that is in the table.
  EXPECT_EQ(drives.toNativeAnyCase("d:\\x"), "/media/u/USB DISK/x");
  EXPECT_EQ(drives.toNativeAnyCase("g:\\x"), std::nullopt);
  EXPECT_EQ(drives.toNativeAnyCase("1:\\x"), std::nullopt);
}

TEST(DrivePaths, NativePathIsCleanedFirst) { EXPECT_EQ(sampleDrives().fromNative("/home//user/../x/"), "C:\\home\\x"); }

TEST(DrivePaths, SplitAndJoin) {
  EXPECT_EQ(splitPath("C:\\Work\\Data"), QStringList({"C:", "Work", "Data"}));
  EXPECT_EQ(splitPath("C:"), QStringList({"C:"}));
  EXPECT_EQ(joinPath({"C:", "Work", "Data"}), "C:\\Work\\Data");
  EXPECT_EQ(joinPath(splitPath("D:\\a\\b")), "D:\\a\\b");
}

// Mount points use the mount table's octal escapes, \040 for a space and \134 for a backslash. The
// last two lines are malformed and are dropped.
constexpr char kMounts[] =
    "sysfs /sys sysfs rw,nosuid 0 0\n"
    "/dev/sda2 / ext4 rw,relatime 0 0\n"
    "/dev/sdb1 /media/user/USB\\040STICK vfat rw 0 0\n"
    "/dev/sr0 /media/user/CD\\040ROM iso9660 ro 0 0\n"
    "/dev/sde1 /mnt/share ext4 rw 0 0\n"
    "user@host:/ /mnt/ssh fuse.sshfs rw 0 0\n"
    "/dev/sdc1 /run/media/user/data ext4 rw 0 0\n"
    "/dev/sdd1 /mnt/back\\134slash ext4 rw 0 0\n"
    "/dev/sda3 /home ext4 rw 0 0\n"
    "/dev/sda4 /mediafiles ext4 rw 0 0\n"
    "//server/share /mnt/share cifs rw 0 0\n"  // mounted over the disk there
    "broken line\n"
    "\n";

TEST(MountTable, ParsesAndUnescapes) {
  const std::vector<MountEntry> mounts = parseMountTable(kMounts);
  // Eleven entries are left: the thirteen lines less the broken and empty ones. So index 2 is the
  // USB stick and index 7 is the backslash mount.
  ASSERT_EQ(mounts.size(), 11u);
  EXPECT_EQ(mounts[2].device, "/dev/sdb1");
  EXPECT_EQ(mounts[2].mountPoint, "/media/user/USB STICK");
  EXPECT_EQ(mounts[2].fsType, "vfat");
  EXPECT_EQ(mounts[7].mountPoint, "/mnt/back\\slash");
}

TEST(MountTable, LettersByMountPathAndTypesByKind) {
  const auto removable = [](const QString& device) { return device == "/dev/sdb1" || device == "/dev/sr0"; };
  const DriveTable drives = DriveTable::fromMounts(parseMountTable(kMounts), removable);
  // Here only / and the mount points under /media, /mnt and /run/media get letters. / takes C, and
  // the rest follow in order of mount path. /mnt/share counts once, by its later cifs mount. With
  // an iso9660 type the removable filter gives an optical drive, otherwise a removable one. cifs
  // and sshfs mounts give network drives.
  const std::vector<Drive> expected{
      {u'C', kDriveFixed, "/"},
      {u'D', kDriveOptical, "/media/user/CD ROM"},
      {u'E', kDriveRemovable, "/media/user/USB STICK"},
      {u'F', kDriveFixed, "/mnt/back\\slash"},
      {u'G', kDriveNetwork, "/mnt/share"},
      {u'H', kDriveNetwork, "/mnt/ssh"},
      {u'I', kDriveFixed, "/run/media/user/data"},
  };
  ASSERT_EQ(drives.drives().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].nativeRoot.toStdString());
    EXPECT_EQ(drives.drives()[i].letter, expected[i].letter);
    EXPECT_EQ(drives.drives()[i].type, expected[i].type);
    EXPECT_EQ(drives.drives()[i].nativeRoot, expected[i].nativeRoot);
  }
  // type answers only the bare "X:" form with a capital letter.
  EXPECT_EQ(drives.type("D:"), kDriveOptical);
  EXPECT_EQ(drives.type("J:"), kDriveNoRoot);
  EXPECT_EQ(drives.type("c:"), kDriveNoRoot);
  EXPECT_EQ(drives.type("C:\\"), kDriveNoRoot);
}

TEST(MountTable, LettersStopAtZ) {
  QByteArray text;
  for (int i = 0; i < 30; ++i) text += "/dev/x /mnt/m" + QByteArray::number(100 + i) + " ext4 rw 0 0\n";
  const DriveTable drives = DriveTable::fromMounts(parseMountTable(text), {});
  // Z goes to /mnt/m122, the 23rd mount, so these mounts start at D and C is not given to any of
  // them.
  ASSERT_EQ(drives.drives().size(), 24u);  // C: to Z:
  EXPECT_EQ(drives.drives().back().letter, u'Z');
  EXPECT_EQ(drives.drives().back().nativeRoot, "/mnt/m122");
}

class DriveSeam : public ::testing::Test {
 protected:
  // Puts the default table back, so that a set table never leaks into other tests.
  void TearDown() override { setDriveTableForTesting(std::nullopt); }
};

TEST_F(DriveSeam, SetTableAnswersEveryQuery) {
  setDriveTableForTesting(DriveTable({{u'Q', kDriveOptical, "/tmp/q"}}));
  EXPECT_EQ(driveType("Q:"), kDriveOptical);
  EXPECT_EQ(driveType("C:"), kDriveNoRoot);
  EXPECT_EQ(toNativePath("Q:\\a"), "/tmp/q/a");
  EXPECT_EQ(toDriveLetterPath("/tmp/q/a"), "Q:\\a");
}

TEST_F(DriveSeam, MessagesNameFilesByTheirNativePaths) {
  setDriveTableForTesting(sampleDrives());
  // Drive paths are shown as their native paths. Dots and doubled slashes are cleaned from drive
  // and native forms alike.
  const struct {
    const char* given;
    const char* shown;
  } cases[] = {
      {"C:\\tmp\\Отчет РП ОНК-140К.xltx", "/tmp/Отчет РП ОНК-140К.xltx"},
      {"D:\\Отчеты\\..\\R1.xlsx", "/media/u/USB DISK/R1.xlsx"},
      {"/home/u/./Отчеты//R1.xlsx", "/home/u/Отчеты/R1.xlsx"},
      {"relative\\name.xltx", "relative\\name.xltx"},  // no drive-letter form: as it stands
  };
  for (const auto& c : cases) EXPECT_EQ(shownFilePath(QString::fromUtf8(c.given)), QString::fromUtf8(c.shown));
}

TEST_F(DriveSeam, WithoutTableTheSystemRootIsC) {
  setDriveTableForTesting(DriveTable({{u'Q', kDriveOptical, "/tmp/q"}}));
  setDriveTableForTesting(std::nullopt);
  // Clearing the set table falls back to a table where C is the fixed native root /.
  EXPECT_EQ(driveType("C:"), kDriveFixed);
  EXPECT_EQ(toNativePath("C:\\tmp"), "/tmp");
  EXPECT_EQ(driveType("B:"), kDriveNoRoot);
}

}  // namespace
}  // namespace zel::platform
