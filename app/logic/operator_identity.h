#pragma once

// The operator's identity that "user.ini" in the program folder keeps for the next reader-device file
// (section "Идентификация": organisation, operator, certificate number, certificate date), and the diagnosis
// date that such a file is given.

#include <QDateTime>
#include <QString>

namespace zel::app {

struct OperatorIdentity {
  QString organisation;
  QString operatorName;
  QString certificateNo;
  QString certificateDate;
};

// Each key of "user.ini" in `programDir`; a missing file or key gives that key's default.
OperatorIdentity readOperatorIdentity(const QString& programDir);

// Writes the four keys in the order above, empty texts included, and keeps the rest of the file; false when
// the file could not be written.
bool writeOperatorIdentity(const QString& programDir, const OperatorIdentity& identity);

// The diagnosis date as the identification shows it: "dd.mm.yyyy hh:mm", 24-hour clock.
QString diagnosisDateText(const QDateTime& time);

}  // namespace zel::app
