// The drive and file browser of the main window: the drive box with the drives and the folders of the
// browsed folder, the file list of its folders and recorder files, and the moves between folders.

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QSignalBlocker>
#include <algorithm>

#include "app/VKD_Main.h"
#include "app/logic/browser_model.h"
#include "app/widgets/drive_box_delegate.h"
#include "app/widgets/file_list_view.h"
#include "app/widgets/pictures.h"
#include "platform/drives.h"

namespace {

using zel::app::FileListEntry;

// In the order of the drive box's images: fixed, optical, removable, network, folder.
const char* const kDrivePictures[] = {"drive_fixed.svg", "drive_optical.svg", "drive_removable.svg",
                                      "drive_network.svg", "drive_folder.svg"};
// In the order of the file list's images: parent folder, folder, file.
const char* const kFileListPictures[] = {"dir_parent.svg", "dir_folder.svg", "dir_file.svg"};

constexpr QSize kSmallImage{16, 16};
constexpr QSize kLargeImage{32, 32};

template <std::size_t N>
void loadImageList(std::array<QPixmap, N>& list, const char* const (&names)[N], QSize size) {
  for (std::size_t i = 0; i < N; ++i) list[i] = zel::app::picture(QString::fromLatin1(names[i]), size);
}

// The widest item of the drive box, so that its drop-down list shows deep folders whole.
int driveListWidth(const QComboBox& box) {
  const QFontMetrics metrics(box.font());
  int widest = box.width();
  for (int i = 0; i < box.count(); ++i) {
    const int indent = box.itemData(i, zel::app::kIndentRole).toInt() * zel::app::kIndentStepPixels;
    widest = std::max(widest, indent + box.iconSize().width() + metrics.horizontalAdvance(box.itemText(i)) + 32);
  }
  return widest;
}

}  // namespace

void TForm_LMX_Main::setUpBrowser() {
  loadImageList(ImageList_Drivers, kDrivePictures, kSmallImage);
  loadImageList(ImageList_DirSmall, kFileListPictures, kSmallImage);
  loadImageList(ImageList_DirLarge, kFileListPictures, kLargeImage);
  static_assert(std::tuple_size_v<decltype(ImageList_Drivers)> == std::size(kDrivePictures));

  ComboBoxEx_Driver->setItemDelegate(new zel::app::IndentDelegate(ComboBoxEx_Driver));
  ComboBoxEx_Driver->setIconSize(kSmallImage);
  ComboBoxEx_Driver->setMaxVisibleItems(20);

  connect(ComboBoxEx_Driver, &QComboBox::activated, this, &TForm_LMX_Main::ComboBoxEx_DriverSelect);
  connect(ListView_FileList, &zel::app::FileListView::doubleClicked, this, &TForm_LMX_Main::ListView_FileListDblClick);
  connect(ListView_FileList, &zel::app::FileListView::keyTyped, this, &TForm_LMX_Main::ListView_FileListKeyPress);
  connect(ListView_FileList, &zel::app::FileListView::itemSelectionChanged, this,
          &TForm_LMX_Main::ListView_FileListSelectItem);
  connect(SpeedButton_Open, &QAbstractButton::clicked, this, &TForm_LMX_Main::SpeedButton_OpenClick);
}

void TForm_LMX_Main::FillDriveList(const QString& path) {
  const zel::app::DriveBox box = zel::app::driveBoxEntries(path, zel::platform::currentDrives());
  {
    // Rebuilding the items is no choice of the user's.
    const QSignalBlocker quiet(ComboBoxEx_Driver);
    ComboBoxEx_Driver->clear();
    for (const zel::app::DriveBoxEntry& entry : box.entries) {
      const bool pictured = entry.image >= 0 && entry.image < static_cast<int>(ImageList_Drivers.size());
      ComboBoxEx_Driver->addItem(pictured ? QIcon(ImageList_Drivers[static_cast<std::size_t>(entry.image)]) : QIcon(),
                                 entry.caption);
      ComboBoxEx_Driver->setItemData(ComboBoxEx_Driver->count() - 1, entry.indent, zel::app::kIndentRole);
    }
    ComboBoxEx_Driver->setCurrentIndex(box.chosen.value_or(-1));
    ComboBoxEx_Driver->view()->setMinimumWidth(driveListWidth(*ComboBoxEx_Driver));
  }
  FillFileList(path);
}

void TForm_LMX_Main::FillFileList(const QString& path) {
  std::vector<FileListEntry> entries = zel::app::fileListEntries(path, zel::platform::currentDrives());
  zel::app::sortFileList(entries, SortColumn, [this](const FileListEntry& first, const FileListEntry& second) {
    return ListView_FileListCompare(first, second);
  });
  zel::app::FileListView::Images images;
  for (std::size_t i = 0; i < images.size(); ++i) {
    images[i].addPixmap(ImageList_DirSmall[i]);
    images[i].addPixmap(ImageList_DirLarge[i]);
  }
  ListView_FileList->setEntries(entries, images);
}

int TForm_LMX_Main::ListView_FileListCompare(const FileListEntry& first, const FileListEntry& second) const {
  return zel::app::compareFileListEntries(first, second, SortColumn);
}

void TForm_LMX_Main::ComboBoxEx_DriverSelect(int index) {
  if (!AskDropReaderData()) {
    // The folder stays, and so the box shows it again.
    const QSignalBlocker quiet(ComboBoxEx_Driver);
    ComboBoxEx_Driver->setCurrentIndex(
        zel::app::driveBoxEntries(WorkDir, zel::platform::currentDrives()).chosen.value_or(-1));
    return;
  }
  WorkDir = zel::app::folderAfterDriveChoice(WorkDir, ComboBoxEx_Driver->itemText(index),
                                             ComboBoxEx_Driver->itemData(index, zel::app::kIndentRole).toInt());
  FillDriveList(WorkDir);
}

void TForm_LMX_Main::ListView_FileListDblClick() {
  if (!AskDropReaderData()) return;
  const std::optional<int> row = ListView_FileList->selectedItem();
  if (!row) return;
  const FileListEntry item = ListView_FileList->entry(*row);
  const std::optional<QString> folder = zel::app::folderAfterDoubleClick(WorkDir, item.image, item.caption);
  if (!folder) return;
  WorkDir = *folder;
  FillDriveList(WorkDir);
}

void TForm_LMX_Main::ListView_FileListKeyPress(QChar key) {
  if (key == u'\r') {
    ListView_FileListDblClick();
  } else if (key == u'\b') {
    // Backspace takes the first item, which is ".." below a drive's root, and opens it.
    if (ListView_FileList->count() > 0) ListView_FileList->selectItem(0);
    ListView_FileListDblClick();
  }
}
