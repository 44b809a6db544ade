/*
 * Each test gets a fresh temporary folder as the current folder, recorded as programDir, and the
 * main window is made there when asked for. TearDown destroys the window before it restores the
 * previous current folder, so the window's own teardown still runs inside the temporary folder.
 * The file helpers resolve every name against programDir.
 */
#pragma once

// A temporary program folder as the current folder, the scripted dialogs, and the main window made in it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "app/VKD_Main.h"
#include "platform/ansi_text.h"
#include "platform/file_version.h"
#include "platform/scripted_dialogs.h"

class ProgramFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder_.path()));
    // Read back after the change, so programDir has the form the system reports, which the tests
    // compare with QDir::currentPath().
    programDir = QDir::currentPath();
  }
  void TearDown() override {
    window.reset();
    QDir::setCurrent(previous_);
  }

  TForm_LMX_Main& makeWindow() {
    window = std::make_unique<TForm_LMX_Main>();
    return *window;
  }

  QString file(const QString& name) const { return programDir + QLatin1Char('/') + name; }

  void writeFile(const QString& name, const QByteArray& bytes) const {
    QFile out(file(name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  QByteArray readFile(const QString& name) const {
    QFile in(file(name));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }

  // A stand-in for the program's executable that carries only the version structure.
  void writeExecutable(std::uint16_t major, std::uint16_t minor) const {
    const auto info = zel::platform::fixedFileInfoBytes(major, minor, 0, 0);
    writeFile(QStringLiteral("ZEL"),
              QByteArray(100, '\x90') + QByteArray(reinterpret_cast<const char*>(info.data()), int(info.size())));
  }

  QString programDir;
  zel::platform::ScriptedDialogs dialogs;
  std::unique_ptr<TForm_LMX_Main> window;

 private:
  QTemporaryDir folder_;
  QString previous_;
};
