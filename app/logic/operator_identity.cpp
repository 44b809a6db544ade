/*
 * Reads and writes the operator's identity in "user.ini" by walking kIdentityKeys, whose member
 * pointers tie each key to a field of OperatorIdentity. It also formats the diagnosis date.
 */
#include "app/logic/operator_identity.h"

#include <array>

#include "app/logic/zel_settings.h"
#include "platform/ini_file.h"

namespace zel::app {
namespace {

const QString kSection = QStringLiteral("Идентификация");

QString identityFile(const QString& programDir) { return programFile(programDir, QStringLiteral("user.ini")); }

}  // namespace

OperatorIdentity readOperatorIdentity(const QString& programDir) {
  const platform::IniFile ini(identityFile(programDir));
  OperatorIdentity identity;
  for (const IdentityKey& k : kIdentityKeys) {
    identity.*k.member = ini.readString(kSection, QString::fromUtf16(k.key), QString::fromUtf16(k.defaultValue));
  }
  return identity;
}

bool writeOperatorIdentity(const QString& programDir, const OperatorIdentity& identity) {
  platform::IniFile ini(identityFile(programDir));
  bool written = true;
  for (const IdentityKey& k : kIdentityKeys) {
    // The write comes before && so every key is attempted even after an earlier one fails.
    written = ini.writeString(kSection, QString::fromUtf16(k.key), identity.*k.member) && written;
  }
  return written;
}

// "hh" without an AM/PM marker gives the 24-hour hour.
QString diagnosisDateText(const QDateTime& time) { return time.toString(QStringLiteral("dd.MM.yyyy hh:mm")); }

}  // namespace zel::app
