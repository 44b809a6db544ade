#include "platform/ansi_text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>

namespace zel::platform {
namespace {

constexpr const char* kCodePage = "windows-1251";

void requireValid(const QStringConverter& converter) {
  if (!converter.isValid()) throw std::runtime_error("ansi_text: Qt offers no windows-1251 converter");
}

}  // namespace

QByteArray toAnsi(const QString& text) {
  QStringEncoder encoder(kCodePage);
  requireValid(encoder);
  return encoder(text);
}

QString fromAnsi(const QByteArray& bytes) {
  QStringDecoder decoder(kCodePage);
  requireValid(decoder);
  return decoder(bytes);
}

}  // namespace zel::platform
