#pragma once

// The operator's identity that "user.ini" in the program folder keeps for the next reader-device file
// (section "Идентификация": organisation, operator, certificate number, certificate date), and the diagnosis
// date that such a file is given.

#include <QDateTime>
#include <QString>
#include <array>

#include "formats/passport.h"

namespace zel::app {

struct OperatorIdentity {
  QString organisation;
  QString operatorName;
  QString certificateNo;
  QString certificateDate;
};

// A key of "user.ini" and the identification line whose edit shows it.
struct IdentityKey {
  QString OperatorIdentity::*member;
  formats::PassportLine line;
  const char16_t* key;
  const char16_t* defaultValue;
};

// In the order the keys are written.
inline constexpr std::array<IdentityKey, 4> kIdentityKeys{{
    {&OperatorIdentity::organisation, formats::plServiceOrg, u"Организация", u"ООО \"Сервисная организация\""},
    {&OperatorIdentity::operatorName, formats::plOperator, u"Оператор", u"Фамилия И.О."},
    {&OperatorIdentity::certificateNo, formats::plCertificateNo, u"Номер удостоверения", u"00/00"},
    {&OperatorIdentity::certificateDate, formats::plCertificateDate, u"Дата удостоврения", u"00.00.0000"},
}};

// Each key of "user.ini" in `programDir`; a missing file or key gives that key's default.
OperatorIdentity readOperatorIdentity(const QString& programDir);

// Writes the four keys in the order above, empty texts included, and keeps the rest of the file; false when
// the file could not be written.
bool writeOperatorIdentity(const QString& programDir, const OperatorIdentity& identity);

// The diagnosis date as the identification shows it: "dd.mm.yyyy hh:mm", 24-hour clock.
QString diagnosisDateText(const QDateTime& time);

}  // namespace zel::app
