#include "reports/automation/application.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "reports/automation/error.h"

namespace zel::automation {

namespace {

constexpr const char* kReportsFolder = "Отчеты";

std::string readTemplate(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) throw AutomationError("template " + path.string() + " not found");
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  if (file) bytes << file.rdbuf();
  if (!file || file.bad()) throw AutomationError("cannot read template " + path.string() + ": " + std::strerror(errno));
  return std::move(bytes).str();
}

bool openWithXdgOpen(const std::filesystem::path& file) {
  return QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(file.string())});
}

}  // namespace

Application::Application() : opener_(openWithXdgOpen) {}

Application& Application::instance() {
  static Application application;  // made once, by whichever thread comes first
  return application;
}

std::shared_ptr<Workbook> Application::openWorkbook(const std::filesystem::path& templatePath) {
  const std::string bytes = readTemplate(templatePath);
  return std::make_shared<Workbook>(bytes, templatePath);
}

void Application::setProgramFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(mutex_);
  programFolder_ = folder;
}

std::filesystem::path Application::programFolder() const {
  std::lock_guard lock(mutex_);
  return programFolder_;
}

std::filesystem::path Application::reportsFolder() const {
  const std::filesystem::path folder = programFolder();
  if (folder.empty()) throw AutomationError("no program folder to store reports in");
  return folder / kReportsFolder;
}

void Application::setOpener(Opener opener) {
  std::lock_guard lock(mutex_);
  opener_ = std::move(opener);
}

bool Application::openWithDesktop(const std::filesystem::path& file) const {
  Opener opener;
  {
    std::lock_guard lock(mutex_);
    opener = opener_;
  }
  return opener && opener(file);
}

}  // namespace zel::automation
