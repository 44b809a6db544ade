#include "reports/workers/report_failure.h"

#include <new>
#include <string>

#include "formats/file_input.h"
#include "platform/drives.h"
#include "reports/automation/application.h"
#include "reports/automation/error.h"
#include "reports/core/report_context.h"

namespace zel::reports {

namespace {

QString utf8(const std::string& text) { return QString::fromStdString(text); }

// A file as the user sees paths.
QString shownFile(const std::string& path) { return platform::driveLetterFilePath(utf8(path)); }

QString engineFailureText(const automation::AutomationError& error) {
  using Kind = automation::AutomationError::Kind;
  const QString place = utf8(error.place());
  const QString range = error.range().empty() ? QString() : QStringLiteral("ячейки ") + utf8(error.range()) + ": ";
  switch (error.kind()) {
    case Kind::TemplateMissing: return QStringLiteral("нет шаблона ") + shownFile(error.place());
    case Kind::TemplateTooLarge:
      return QStringLiteral("шаблон %1: %2 байт, больше предела %3 байт")
          .arg(shownFile(error.place()), QString::number(error.number()),
               QString::number(automation::kTemplateSizeLimit));
    case Kind::TemplateUnreadable: return QStringLiteral("шаблон ") + shownFile(error.place()) + " не читается";
    case Kind::NotAWorkbook: return QStringLiteral("шаблон ") + shownFile(error.place()) + " не открывается как книга";
    case Kind::NoWorksheet: return QStringLiteral("в книге нет листа ") + place;
    case Kind::BadCellName: return range + "\"" + place + "\" не имя ячейки листа";
    case Kind::TextTooLong: return range + "в ячейке " + place + " текст длиннее 32767 знаков";
    case Kind::NotFinite: return range + "в ячейке " + place + " число, которое не записать";
    case Kind::StoreFailed:
      return QStringLiteral("книга не сохранена") + (place.isEmpty() ? QString() : " в " + shownFile(error.place())) +
             ": " +
             (error.number() != 0 ? utf8(formats::systemErrorText(static_cast<int>(error.number())))
                                  : QStringLiteral("ошибка записи"));
    case Kind::Other: break;
  }
  return range + QStringLiteral("ошибка книги отчета");
}

}  // namespace

QString reportFailureText(const std::exception& error) {
  QString what;
  if (const auto* description = dynamic_cast<const DescriptionError*>(&error)) {
    what = utf8(descriptionPlaceText(description->line(), description->field()) + ": " + description->reason());
  } else if (const auto* engine = dynamic_cast<const automation::AutomationError*>(&error)) {
    what = engineFailureText(*engine);
  } else if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    what = QStringLiteral("не хватило памяти");
  } else {
    what = QStringLiteral("внутренняя ошибка");
  }
  return QStringLiteral("Отчет не создан: ") + what;
}

}  // namespace zel::reports
