/*
 * Turns an exception that ended a report into the one status-line text for it. reportFailureText
 * handles a stored but unconfirmed report first. Every other failure gets "Отчет не создан: "
 * followed by failureText, which chooses by the exception's dynamic type: description errors by
 * line and field, automation errors (template faults first, then engine faults by kind), memory
 * exhaustion, and anything else. Each result passes through visibleText, so control characters
 * from file names or description bytes cannot break the status line.
 */
#include "reports/workers/report_failure.h"

#include <QFile>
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

// A file as this system names it.
QString shownFile(const std::string& path) { return platform::shownFilePath(QFile::decodeName(path.c_str())); }

// A number of 0 means no system code was kept, so a general "write error" text stands in;
// otherwise the system's own text for the code.
QString systemError(std::uint64_t number) {
  return number != 0 ? utf8(formats::systemErrorText(static_cast<int>(number))) : QStringLiteral("ошибка записи");
}

// Called only for errors that name a template file, so every kind here is worded as a template
// fault.
QString templateFailureText(const automation::AutomationError& error) {
  using Kind = automation::AutomationError::Kind;
  const QString file = shownFile(error.templateFile());
  switch (error.kind()) {
    case Kind::TemplateMissing: return QStringLiteral("нет шаблона ") + file;
    case Kind::TemplateTooLarge:
      // For this kind the error's number carries the template's size, shown next to
      // kTemplateSizeLimit.
      return QStringLiteral("шаблон %1: %2 байт, больше предела %3 байт")
          .arg(file, QString::number(error.number()), QString::number(automation::kTemplateSizeLimit));
    case Kind::TemplateUnreadable: return QStringLiteral("шаблон ") + file + " не читается";
    case Kind::TemplateDamaged: return QStringLiteral("шаблон ") + file + " поврежден: часть " + utf8(error.place());
    case Kind::PartTooLarge:
      // Without a place only the template is named; with one, the part that is too large is named
      // as well.
      return QStringLiteral("шаблон ") + file + " слишком велик" +
             (error.place().empty() ? QString() : ": часть " + utf8(error.place()) + " больше предела");
    case Kind::NoWorksheet: return QStringLiteral("в шаблоне ") + file + " нет листа " + utf8(error.place());
    // Any kind not listed, including engine kinds reaching here with a template file, is worded as
    // a template that does not open as a workbook.
    default: return QStringLiteral("шаблон ") + file + " не открывается как книга";
  }
}

QString engineFailureText(const automation::AutomationError& error) {
  using Kind = automation::AutomationError::Kind;
  // A template file on the error decides it: even NoWorksheet is then worded against the template,
  // not the workbook.
  if (!error.templateFile().empty()) return templateFailureText(error);
  const QString place = utf8(error.place());
  // The range prefix, e.g. "ячейки A1:B2: ", appears only when the error carries a range, and it
  // also leads the fallback text.
  const QString range = error.range().empty() ? QString() : QStringLiteral("ячейки ") + utf8(error.range()) + ": ";
  switch (error.kind()) {
    case Kind::NoWorksheet: return QStringLiteral("в книге нет листа ") + place;
    case Kind::BadCellName: return range + "\"" + place + "\" не имя ячейки листа";
    case Kind::TextTooLong: return range + "в ячейке " + place + " текст длиннее 32767 знаков";
    case Kind::NotFinite: return range + "в ячейке " + place + " число, которое не записать";
    case Kind::StoreFailed:
      // An empty place leaves out the file name but keeps the system's error text.
      return QStringLiteral("книга не сохранена") + (place.isEmpty() ? QString() : " в " + shownFile(error.place())) +
             ": " + systemError(error.number());
    case Kind::NoExclusiveStore:
      return QStringLiteral("книга не сохранена в ") + shownFile(error.place()) +
             ": файловая система папки не дает сохранить файл, не рискуя заменить другой";
    case Kind::FolderFailed:
      // FolderFailed without a place means no report folder was found at all, so there is no
      // system error to show.
      if (place.isEmpty()) return QStringLiteral("книга не сохранена: нет папки для отчетов");
      return QStringLiteral("книга не сохранена: папка ") + shownFile(error.place()) +
             " недоступна: " + systemError(error.number());
    default: break;
  }
  return range + QStringLiteral("ошибка книги отчета");
}

// Description errors are tried first, then automation errors, then bad_alloc; any other
// std::exception becomes "internal error".
QString failureText(const std::exception& error) {
  if (const auto* description = dynamic_cast<const DescriptionError*>(&error))
    return utf8(descriptionPlaceText(description->line(), description->field()) + ": " + description->reason());
  if (const auto* engine = dynamic_cast<const automation::AutomationError*>(&error)) return engineFailureText(*engine);
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return QStringLiteral("не хватило памяти");
  return QStringLiteral("внутренняя ошибка");
}

}  // namespace

QString reportFailureText(const std::exception& error) {
  const auto* engine = dynamic_cast<const automation::AutomationError*>(&error);
  // StoredUnconfirmed is the one case told as a success: the file was written, so its path is
  // given instead of the failure prefix.
  if (engine != nullptr && engine->kind() == automation::AutomationError::Kind::StoredUnconfirmed) {
    return visibleText(QStringLiteral("Отчет сохранен в файле ") + shownFile(engine->place()) +
                       ", но система сообщила об ошибке записи: " + systemError(engine->number()));
  }
  return visibleText(QStringLiteral("Отчет не создан: ") + failureText(error));
}

QString visibleText(const QString& text) {
  QString shown = text;
  for (QChar& c : shown) {
    const QChar::Category category = c.category();
    if (category == QChar::Other_Control || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
      c = QChar(kControlMark);
  }
  return shown;
}

}  // namespace zel::reports
