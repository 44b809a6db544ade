#pragma once

// A report as the Excel button makes it, for the benchmarks: a program folder with the installed description
// and template of a type, the command's reading of the DORMEX file and the description, and the
// description-driven worker run to its end on the event loop, with a window that takes every call; or, without
// a description, the ONK-140 worker over a ".bin" file.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "reports/automation/application.h"
#include "reports/excel_command.h"
#include "reports/workers/VKD_T140ToExcel.h"
#include "reports/workers/VKD_TOHKToExcel.h"
#include "tests/reports/report_worker_fixture.h"

namespace zel::reports::bench {

namespace fs = std::filesystem;

class QuietWindow final : public ReportWindow {
 public:
  void setStatusText(const QString&) override {}
  void showStatusIcon(int) override {}
  void setGaugeVisible(bool) override {}
  void setGaugeProgress(int) override {}
  void releaseExcelButton() override {}
  void clearBusyFlag() override {}
  void playSound(const QString&) override {}
  void showMessage(const QString&, const QString&, ReportMessageIcon) override {}
};

class ClickReport {
 public:
  // A program folder in `folder` with the installed description `descriptionFile` and the template it
  // names, copied from the build's program folder, and the DORMEX file `dormex`; without a description, the
  // ONK-140 template and `dormex` as the ".bin" file of the ONK-140 report.
  ClickReport(const fs::path& folder, const char* descriptionFile, const std::vector<std::uint8_t>& dormex)
      : folder_(folder) {
    fs::create_directories(folder_);
    const fs::path installed = fs::path(ZEL_PROGRAM_DIR);
    if (!descriptionFile) {
      const fs::path templateName = fs::u8path(T140ToExcel::kTemplateName);
      fs::copy_file(installed / templateName, folder_ / templateName, fs::copy_options::overwrite_existing);
      bin_ = folder_ / "report.bin";
      std::ofstream(bin_, std::ios::binary)
          .write(reinterpret_cast<const char*>(dormex.data()), static_cast<std::streamsize>(dormex.size()));
      return;
    }
    fs::copy_file(installed / descriptionFile, folder_ / descriptionFile, fs::copy_options::overwrite_existing);
    const auto desc = readReportDescription(QString::fromStdString((installed / descriptionFile).string()));
    if (!desc || desc->lineCount() == 0) throw std::runtime_error(std::string("no description ") + descriptionFile);
    const std::string& templateName = desc->field(0, 1);
    fs::copy_file(installed / fs::u8path(templateName), folder_ / fs::u8path(templateName),
                  fs::copy_options::overwrite_existing);
    dormex_ = folder_ / "report.dmx";
    std::ofstream(dormex_, std::ios::binary)
        .write(reinterpret_cast<const char*>(dormex.data()), static_cast<std::streamsize>(dormex.size()));
    useFolder();
  }

  // Stores this report's workbooks in its own folder.
  void useFolder() const {
    automation::Application::instance().setProgramFolder(folder_);
    automation::Application::instance().setOpener({});
  }

  fs::path templatePath() const {
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().extension() == ".xltx") return entry.path();
    }
    return {};
  }

  // From the click to the stored workbook; returns the stored file.
  fs::path run() {
    useFolder();
    const QString programDir = QString::fromStdString(folder_.string());
    if (!bin_.empty()) {
      test::runToEnd(new T140ToExcel(window_, {QString::fromStdString(bin_.string()), programDir, {}, {}, '.'}));
      return stored();
    }
    const auto lines = readDormexIdentification(QString::fromStdString(dormex_.string()));
    if (!lines) throw std::runtime_error("cannot read the DORMEX file");
    const QString name = reportDescriptionName(programDir, lines->value(0), lines->value(1));
    const auto desc = readReportDescription(QDir(programDir).filePath(name));
    if (!desc) throw std::runtime_error("no description for " + lines->value(0).toStdString());
    return run(*desc, *lines);
  }

  // From the start of the description-driven worker with `desc` over the DORMEX file, identified by `lines`,
  // to the stored workbook; returns the stored file.
  fs::path run(const ReportDescription& desc, const QStringList& lines) {
    useFolder();
    const QString programDir = QString::fromStdString(folder_.string());
    test::runToEnd(new TOHKToExcel(window_, {QString::fromStdString(dormex_.string()), programDir, lines, desc, '.'}));
    return stored();
  }

 private:
  static fs::path stored() {
    const fs::path reports = automation::Application::instance().reportsFolder();
    fs::path stored;
    for (const auto& entry : fs::directory_iterator(reports)) stored = entry.path();
    if (stored.empty()) throw std::runtime_error("no report stored");
    return stored;
  }

  fs::path folder_;
  fs::path dormex_;
  fs::path bin_;
  QuietWindow window_;
};

}  // namespace zel::reports::bench
