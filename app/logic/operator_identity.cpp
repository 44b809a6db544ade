#include "app/logic/operator_identity.h"

#include <array>

#include "app/logic/zel_settings.h"
#include "platform/ini_file.h"

namespace zel::app {
namespace {

const QString kSection = QStringLiteral("Идентификация");

struct IdentityKey {
  QString OperatorIdentity::*member;
  const char16_t* key;
  const char16_t* defaultValue;
};

// In the order the keys are written.
const std::array<IdentityKey, 4> kKeys{{
    {&OperatorIdentity::organisation, u"Организация", u"ООО \"Сервисная организация\""},
    {&OperatorIdentity::operatorName, u"Оператор", u"Фамилия И.О."},
    {&OperatorIdentity::certificateNo, u"Номер удостоверения", u"00/00"},
    {&OperatorIdentity::certificateDate, u"Дата удостоврения", u"00.00.0000"},
}};

QString identityFile(const QString& programDir) { return programFile(programDir, QStringLiteral("user.ini")); }

}  // namespace

OperatorIdentity readOperatorIdentity(const QString& programDir) {
  const platform::IniFile ini(identityFile(programDir));
  OperatorIdentity identity;
  for (const IdentityKey& k : kKeys) {
    identity.*k.member = ini.readString(kSection, QString::fromUtf16(k.key), QString::fromUtf16(k.defaultValue));
  }
  return identity;
}

bool writeOperatorIdentity(const QString& programDir, const OperatorIdentity& identity) {
  platform::IniFile ini(identityFile(programDir));
  bool written = true;
  for (const IdentityKey& k : kKeys) {
    written = ini.writeString(kSection, QString::fromUtf16(k.key), identity.*k.member) && written;
  }
  return written;
}

QString diagnosisDateText(const QDateTime& time) { return time.toString(QStringLiteral("dd.MM.yyyy hh:mm")); }

}  // namespace zel::app
