#pragma once

// The main window over a drive table of temporary folders: C: (fixed) holds the program folder "ZEL",
// E: is removable and G: a network drive. Files and folders are named in the program's drive-letter form.
// The list is worked with real clicks and keys on its current view; dialogs are answered by the script.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "app/VKD_Main.h"
#include "app/widgets/drive_box_delegate.h"
#include "app/widgets/file_list_view.h"
#include "platform/ansi_text.h"
#include "platform/drives.h"
#include "platform/scripted_dialogs.h"

// Texts in failure messages as they read.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

class BrowserWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    for (const char* drive : {"c", "e", "g"}) ASSERT_TRUE(QDir(root_.path()).mkdir(QLatin1String(drive)));
    using zel::platform::Drive;
    zel::platform::setDriveTableForTesting(zel::platform::DriveTable({
        Drive{u'C', zel::platform::kDriveFixed, root_.filePath(QStringLiteral("c"))},
        Drive{u'E', zel::platform::kDriveRemovable, root_.filePath(QStringLiteral("e"))},
        Drive{u'G', zel::platform::kDriveNetwork, root_.filePath(QStringLiteral("g"))},
    }));
    previous_ = QDir::currentPath();
    makeFolder(QStringLiteral("C:\\ZEL"));
    programDir = native(QStringLiteral("C:\\ZEL"));
    ASSERT_TRUE(QDir::setCurrent(programDir));
  }
  void TearDown() override {
    window.reset();
    QDir::setCurrent(previous_);
    zel::platform::setDriveTableForTesting(std::nullopt);
    // Whatever a test made goes with the folder, names that are no text included (Qt cannot name those).
    const std::filesystem::path root = QFile::encodeName(root_.path()).toStdString();
    std::error_code error;
    std::filesystem::remove_all(root, error);
    EXPECT_FALSE(std::filesystem::exists(root)) << root << ": " << error.message();
  }

  // The window, started in the program folder, on `workDir` when it is given (through "ZEL.ini").
  TForm_LMX_Main& makeWindow(const QString& workDir = QString()) {
    window.reset();
    EXPECT_TRUE(QDir::setCurrent(programDir));
    if (!workDir.isNull()) {
      writeNative(programDir + QStringLiteral("/ZEL.ini"),
                  zel::platform::toAnsi(QStringLiteral("[Настройки]\r\nРабочая директория=") + workDir +
                                        QStringLiteral("\r\n")));
    }
    window = std::make_unique<TForm_LMX_Main>();
    window->resize(1100, 561);
    window->show();
    return *window;
  }
  TForm_LMX_Main& form() { return *window; }

  QString native(const QString& path) const {
    const std::optional<QString> n = zel::platform::toNativePath(path);
    EXPECT_TRUE(n.has_value()) << path.toStdString();
    return n.value_or(QString());
  }
  void makeFolder(const QString& path) const { ASSERT_TRUE(QDir().mkpath(native(path))) << path.toStdString(); }
  static void writeNative(const QString& nativePath, const QByteArray& bytes) {
    QFile out(nativePath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << nativePath.toStdString();
    out.write(bytes);
  }
  void writeFile(const QString& path, const QByteArray& bytes) const { writeNative(native(path), bytes); }
  void writeFile(const QString& path, const std::vector<std::uint8_t>& bytes) const {
    writeFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
  }

  // The text of "ZEL.ini" in the program folder.
  QString zelIni() const {
    QFile ini(programDir + QStringLiteral("/ZEL.ini"));
    return ini.open(QIODevice::ReadOnly) ? zel::platform::fromAnsi(ini.readAll()) : QString();
  }

  // ---- the file list as it is shown
  std::vector<QString> captions() {
    std::vector<QString> list;
    for (int row = 0; row < form().ListView_FileList->count(); ++row)
      list.push_back(form().ListView_FileList->entry(row).caption);
    return list;
  }
  int rowOf(const QString& caption) {
    for (int row = 0; row < form().ListView_FileList->count(); ++row) {
      if (form().ListView_FileList->entry(row).caption == caption) return row;
    }
    ADD_FAILURE() << "not listed: " << caption.toStdString();
    return -1;
  }
  QPoint itemCentre(const QString& caption) {
    QAbstractItemView* view = form().ListView_FileList->currentView();
    const QModelIndex index = form().ListView_FileList->model()->index(rowOf(caption), 0);
    view->scrollTo(index);
    return view->visualRect(index).center();
  }
  void click(const QString& caption) {
    const QPoint at = itemCentre(caption);
    QTest::mouseClick(form().ListView_FileList->currentView()->viewport(), Qt::LeftButton, {}, at);
  }
  void doubleClick(const QString& caption) {
    click(caption);
    const QPoint at = itemCentre(caption);
    QTest::mouseDClick(form().ListView_FileList->currentView()->viewport(), Qt::LeftButton, {}, at);
  }
  void typeKey(Qt::Key key) { QTest::keyClick(form().ListView_FileList->currentView(), key); }
  std::optional<QString> selectedCaption() {
    const std::optional<int> row = form().ListView_FileList->selectedItem();
    if (!row) return std::nullopt;
    return form().ListView_FileList->entry(*row).caption;
  }

  // The drive box's items as "caption/indent", the chosen one marked with "*".
  std::vector<QString> driveBox() {
    std::vector<QString> items;
    const QComboBox* box = form().ComboBoxEx_Driver;
    for (int i = 0; i < box->count(); ++i) {
      items.push_back(box->itemText(i) + u'/' + QString::number(box->itemData(i, zel::app::kIndentRole).toInt()) +
                      (i == box->currentIndex() ? QStringLiteral("*") : QString()));
    }
    return items;
  }

  // Messages asked so far.
  std::size_t questionCount() const { return dialogs.questions().size(); }

  QString programDir;  // native
  zel::platform::ScriptedDialogs dialogs;
  std::unique_ptr<TForm_LMX_Main> window;

 private:
  QTemporaryDir root_;
  QString previous_;

 protected:
  QString rootPath() const { return root_.path(); }
};
