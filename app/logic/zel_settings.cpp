/*
 * Reads and writes the list style and the working folder in the "Настройки" section of "ZEL.ini",
 * and joins file names onto the program folder.
 */
#include "app/logic/zel_settings.h"

#include "platform/ini_file.h"

namespace zel::app {
namespace {

const QString kSection = QStringLiteral("Настройки");
const QString kListStyleKey = QStringLiteral("Вид списка файлов");
const QString kWorkDirKey = QStringLiteral("Рабочая директория");

QString settingsFile(const QString& programDir) { return programFile(programDir, QStringLiteral("ZEL.ini")); }

}  // namespace

QString programFile(const QString& programDir, const QString& name) {
  // A slash is added only when it is missing, so "/opt/zel" and "/opt/zel/" both give
  // "/opt/zel/ZEL.ini".
  return programDir.endsWith(QLatin1Char('/')) ? programDir + name : programDir + QLatin1Char('/') + name;
}

ZelSettings readZelSettings(const QString& programDir, const QString& defaultWorkDir) {
  const platform::IniFile ini(settingsFile(programDir));
  return {ini.readInteger(kSection, kListStyleKey, kDefaultListStyle),
          ini.readString(kSection, kWorkDirKey, defaultWorkDir)};
}

bool writeZelSettings(const QString& programDir, const ZelSettings& settings) {
  platform::IniFile ini(settingsFile(programDir));
  // Both writes run before the results are combined, so a failed style write still tries the
  // folder.
  const bool style = ini.writeInteger(kSection, kListStyleKey, settings.listStyle);
  const bool folder = ini.writeString(kSection, kWorkDirKey, settings.workDir);
  return style && folder;
}

}  // namespace zel::app
