/*
 * Tests the file-browser logic. It turns drive-letter paths into drive box and file list entries,
 * sorts list entries, and works out the next folder after a choice or a double click. A DriveTable
 * maps drive letters to native roots. The file-list tests build a real temporary folder, make it
 * drive D: and list it through fileListEntries. The other tests call the pure functions on literal
 * paths.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/logic/browser_model.h"

namespace zel::app {
namespace {

using platform::Drive;
using platform::DriveTable;

// The path's folders follow their drive, indented two per level, and the chosen index points at
// the deepest of them. Drive type 6 gives an entry with an empty caption and kNoDriveImage.
TEST(DriveBox, FoldersFollowTheirDriveAndTheDeepestIsChosen) {
  const DriveTable drives({{u'C', platform::kDriveFixed, "/"},
                           {u'D', platform::kDriveOptical, "/media/cd"},
                           {u'E', platform::kDriveRemovable, "/media/usb"},
                           {u'F', platform::kDriveNetwork, "/mnt/net"},
                           {u'G', 6, "/mnt/ram"}});
  const DriveBox box = driveBoxEntries("C:\\Work\\Data", drives);
  const std::vector<DriveBoxEntry> expected{
      {"Локальный диск (C:)", kFixedDriveImage, 0},
      {"Work", kFolderImage, 2},
      {"Data", kFolderImage, 4},
      {"CD-ROM дисковод (D:)", kOpticalDriveImage, 0},
      {"Съемный диск (E:)", kRemovableDriveImage, 0},
      {"Сетевой диск (F:)", kNetworkDriveImage, 0},
      {"", kNoDriveImage, 0},
  };
  EXPECT_EQ(box.entries, expected);
  EXPECT_EQ(box.chosen, 2);

  // A bare drive root adds no folders, so only the five drive entries remain, and the choice is E
  // itself at index 2.
  const DriveBox root = driveBoxEntries("E:", drives);
  EXPECT_EQ(root.entries.size(), 5u);
  EXPECT_EQ(root.chosen, 2);
}

TEST(DriveBox, PathNotOnACapitalDriveChoosesNone) {
  const DriveTable drives({{u'C', platform::kDriveFixed, "/"}, {u'D', platform::kDriveFixed, "/mnt/d"}});
  // A small drive letter, a relative path, an empty path and an unknown letter each leave just the
  // two drive entries, with nothing chosen.
  for (const char* path : {"c:\\Work", "Work\\Data", "", "H:\\x"}) {
    SCOPED_TRACE(path);
    const DriveBox box = driveBoxEntries(QString::fromUtf8(path), drives);
    EXPECT_EQ(box.entries.size(), 2u);
    EXPECT_EQ(box.chosen, std::nullopt);
  }
}

struct ListedItem {
  QString caption;
  int image;
  QString size;

  bool operator==(const ListedItem&) const = default;
};

void PrintTo(const ListedItem& item, std::ostream* os) {
  *os << item.caption.toStdString() << " (" << item.image << ", " << item.size.toStdString() << ")";
}

// A temporary folder made drive D:.
class FileListFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    drives_ = DriveTable({{u'C', platform::kDriveFixed, "/"}, {u'D', platform::kDriveFixed, dir_.path()}});
  }
  void TearDown() override {
    // Gives the locked folder back its owner permissions so that the temporary folder can be
    // removed.
    QFile::setPermissions(dir_.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void makeFolder(const QString& name) { ASSERT_TRUE(QDir(dir_.path()).mkpath(name)); }
  void makeFile(const QString& name, qint64 size) {
    QFile f(dir_.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size));
  }
  // Keeps each entry's caption, image and size text. It also checks the second sub-item, the sort
  // key: Sort2Leavel for files and Sort1Leavel for all else, which puts folders and .. before
  // files.
  std::vector<ListedItem> list(const QString& path) const {
    std::vector<ListedItem> items;
    for (const FileListEntry& e : fileListEntries(path, drives_)) {
      items.push_back({e.caption, e.image, e.subItems[0]});
      EXPECT_EQ(e.subItems[1], e.image == kFileImage ? "Sort2Leavel" : "Sort1Leavel") << e.caption.toStdString();
    }
    return items;
  }

  QTemporaryDir dir_;
  DriveTable drives_;
};

TEST_F(FileListFolder, FoldersThenRecorderFilesEachByName) {
  makeFolder("beta");
  makeFolder("Alpha");
  makeFolder("x.bin");  // a folder named like a recorder file is listed once
  makeFile("z.zel", 1023);
  makeFile("B.BIN", 270336);
  makeFile("a.qir", 24756);
  makeFile("c.Dmx", 0);
  makeFile("d.sai", 1024);
  makeFile("notes.txt", 10);
  makeFile("e.zel.bak", 10);
  makeFile("back\\slash.bin", 10);  // cannot be written in a drive-letter path

  // Folders come first, then files with a recorder extension in any letter case, each group
  // ordered by name. notes.txt, e.zel.bak and the backslash name are left out. Sizes are whole
  // kilobytes rounded down: 24756 / 1024 = 24.17 gives 24 КБ.
  const std::vector<ListedItem> expected{
      {"Alpha", kFolderItemImage, ""}, {"beta", kFolderItemImage, ""},  {"x.bin", kFolderItemImage, ""},
      {"a.qir", kFileImage, "24 КБ"},  {"B.BIN", kFileImage, "264 КБ"}, {"c.Dmx", kFileImage, "0 КБ"},
      {"d.sai", kFileImage, "1 КБ"},   {"z.zel", kFileImage, "0 КБ"},
  };
  EXPECT_EQ(list("D:"), expected);  // a drive's root has no ".."
}

TEST_F(FileListFolder, SubfolderStartsWithParent) {
  makeFolder("Work/Data");
  makeFile("Work/k.bin", 5);
  const std::vector<ListedItem> expected{
      {"..", kParentFolderImage, ""}, {"Data", kFolderItemImage, ""}, {"k.bin", kFileImage, "0 КБ"}};
  EXPECT_EQ(list("D:\\Work"), expected);
  EXPECT_EQ(list("d:\\Work"), expected);  // the file system ignores the drive letter's case
  const std::vector<ListedItem> deepest{{"..", kParentFolderImage, ""}};
  // The deepest folder lists nothing but the parent entry.
  EXPECT_EQ(list("D:\\Work\\Data"), deepest);
}

TEST_F(FileListFolder, MissingFolderOrPathOffTheDrivesListsNothing) {
  // A missing folder, an unknown drive, a relative path and a path naming a file all give an empty
  // list, not an error.
  EXPECT_TRUE(list("D:\\missing").empty());
  EXPECT_TRUE(list("Q:\\x").empty());
  EXPECT_TRUE(list("Work").empty());
  makeFile("plain.bin", 1);
  EXPECT_TRUE(list("D:\\plain.bin").empty());
}

TEST_F(FileListFolder, FolderWithoutReadAccessListsNothing) {
  makeFolder("locked");
  makeFile("locked/a.bin", 1);
  QFile::setPermissions(dir_.filePath("locked"), QFile::WriteOwner);
  if (QDir(dir_.filePath("locked")).isReadable()) GTEST_SKIP() << "permissions do not bind this user";
  EXPECT_TRUE(list("D:\\locked").empty());
}

TEST(FileSizeText, WholeKilobytes) {
  EXPECT_EQ(fileSizeText(0), "0 КБ");
  EXPECT_EQ(fileSizeText(1023), "0 КБ");
  EXPECT_EQ(fileSizeText(24756), "24 КБ");
  EXPECT_EQ(fileSizeText(270336), "264 КБ");
  // 5000000000 / 1024 = 4882812.5, cut to 4882812, so sizes past 32 bits come out right.
  EXPECT_EQ(fileSizeText(5'000'000'000LL), "4882812 КБ");
}

TEST(ListCompare, LatinFoldedOtherCharactersByCode) {
  struct Case {
    const char* first;
    const char* second;
    int sign;
  };
  // Latin letters compare as capitals and every other character by its code. So Я (U+042F)
  // precedes я (U+044F), and Ю precedes а.
  const Case cases[] = {
      {"abc", "ABD", -1},
      {"abc", "ABC", 0},
      {"Яблоко", "яблоко", -1},  // Cyrillic capitals before small letters
      {"Юла", "арбуз", -1},
      {"ab", "abc", -1},
      {"_x", "ax", 1},  // "a" counts as "A", which comes before "_"
      {"Sort1Leavel", "Sort2Leavel", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.second);
    const int result = compareListTexts(QString::fromUtf8(c.first), QString::fromUtf8(c.second));
    // Only the sign is compared here. The two checks below pin the size: the difference of the
    // first unequal codes, 'a' − 'c' = −2, or else of the lengths, 4 − 2 = 2.
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
  }
  EXPECT_EQ(compareListTexts("a", "c"), -2);
  EXPECT_EQ(compareListTexts("abcd", "ab"), 2);
}

TEST(ListCompare, SortColumnPicksCaptionOrSubItem) {
  const FileListEntry small{"b.bin", kFileImage, {"1 КБ", "Sort2Leavel"}};
  const FileListEntry folder{"c", kFolderItemImage, {"", "Sort1Leavel"}};
  // Column 0 compares captions, column 1 the size text ("1 КБ" after the empty one) and column 2
  // the sort key (Sort2Leavel after Sort1Leavel).
  EXPECT_LT(compareFileListEntries(small, folder, 0), 0);
  EXPECT_GT(compareFileListEntries(small, folder, 1), 0);
  EXPECT_GT(compareFileListEntries(small, folder, 2), 0);
}

TEST(ListSort, KindFirstThenCaptionKeepingTies) {
  auto file = [](const char* name) { return FileListEntry{name, kFileImage, {"0 КБ", "Sort2Leavel"}}; };
  auto folder = [](const char* name) { return FileListEntry{name, kFolderItemImage, {"", "Sort1Leavel"}}; };
  std::vector<FileListEntry> entries{file("A.bin"), folder("z"), file("a.bin"),
                                     file("0.zel"), folder("Б"), folder("..")};
  // Folders go before files, then entries sort by caption. '.' precedes letters, and a folded 'Z'
  // precedes 'Б'. A.bin and a.bin compare equal and keep their input order.
  sortFileList(entries);
  QStringList captions;
  for (const FileListEntry& e : entries) captions << e.caption;
  EXPECT_EQ(captions, QStringList({"..", "z", "Б", "0.zel", "A.bin", "a.bin"}));
}

TEST(Navigation, DriveChoice) {
  struct Case {
    const char* workDir;
    const char* caption;
    int indent;
    const char* result;
  };
  // A drive caption gives that drive's root, and the empty caption gives ":". A folder caption
  // gives the work path cut after that folder; an indent of 2 does not tie the match to the first
  // level.
  const Case cases[] = {
      {"C:\\Work\\Data", "Локальный диск (C:)", 0, "C:"},  // the current drive: its root
      {"C:\\Work\\Data", "Сетевой диск (F:)", 0, "F:"},   {"C:\\Work\\Data", "", 0, ":"},
      {"C:\\Work\\Data", "Work", 2, "C:\\Work"},          {"C:\\Work\\Data", "Data", 4, "C:\\Work\\Data"},
      {"C:\\A\\B\\A\\C", "A", 2, "C:\\A\\B\\A"},  // two folders of that name: the deeper one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.workDir) + " -> " + c.caption);
    EXPECT_EQ(folderAfterDriveChoice(QString::fromUtf8(c.workDir), QString::fromUtf8(c.caption), c.indent),
              QString::fromUtf8(c.result));
  }
}

TEST(Navigation, DoubleClick) {
  // ".." drops the last folder but stays at the drive, a folder name is appended, and a file gives
  // no folder at all.
  EXPECT_EQ(folderAfterDoubleClick("C:\\Work\\Data", kParentFolderImage, ".."), "C:\\Work");
  EXPECT_EQ(folderAfterDoubleClick("C:\\Work", kParentFolderImage, ".."), "C:");
  EXPECT_EQ(folderAfterDoubleClick("C:", kParentFolderImage, ".."), "C:");  // never above the drive
  EXPECT_EQ(folderAfterDoubleClick("C:\\Work", kFolderItemImage, "Data"), "C:\\Work\\Data");
  EXPECT_EQ(folderAfterDoubleClick("C:", kFolderItemImage, "Work"), "C:\\Work");
  EXPECT_EQ(folderAfterDoubleClick("C:\\Work", kFileImage, "a.bin"), std::nullopt);
}

}  // namespace
}  // namespace zel::app
