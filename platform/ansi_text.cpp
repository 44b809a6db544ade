/*
 * Converts Qt text to and from Windows-1251 bytes by way of UTF-8, with the formats codepage
 * functions doing the byte conversion in both directions.
 */
#include "platform/ansi_text.h"

#include <string>

#include "formats/codepage.h"

namespace zel::platform {

QByteArray toAnsi(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  const std::string bytes = formats::utf8ToCp1251(std::string_view(utf8.constData(), utf8.size()));
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString fromAnsi(const QByteArray& bytes) {
  const std::string utf8 = formats::cp1251ToUtf8(std::string_view(bytes.constData(), bytes.size()));
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace zel::platform
