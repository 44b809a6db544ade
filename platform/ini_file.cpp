/*
 * Keeps an INI file as the list of its lines and answers reads and writes against that list. Every
 * read and write first finds the header with findSection, bounds the section's body with
 * sectionSpan and looks for the key with findKey. So the first matching section and the first
 * matching key are the ones used. A write changes one line, inserts one or appends at the end, and
 * text() joins the lines back with the file's final break. IniFile reads the file once in its
 * constructor through fromAnsi, and each write saves the whole document through toAnsi and
 * QSaveFile.
 */
#include "platform/ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <utility>

#include "formats/file_input.h"
#include "platform/ansi_text.h"

namespace zel::platform {
namespace {

// Lines are split on '\n' only, so each line of a CR LF file ends in '\r'. Matching drops the
// '\r', but the stored line keeps it.
QString withoutCarriageReturn(const QString& line) { return line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line; }

// Both sides are trimmed, so "Key " in the file matches "Key". QString's case-insensitive compare
// folds non-Latin letters too.
bool sameName(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// The name of a "[name]" line, or a null string for any other line.
QString sectionName(const QString& line) {
  const QString text = withoutCarriageReturn(line).trimmed();
  if (!text.startsWith(QLatin1Char('['))) return {};
  const qsizetype close = text.indexOf(QLatin1Char(']'));
  // Without a closing bracket the rest of the line is the name, so "[Main" gives "Main". Text
  // after ']' is ignored.
  const QString name = close < 0 ? text.mid(1) : text.mid(1, close - 1);
  // mid can give a null string for "[" or "[]". An empty non-null name keeps such a line a header,
  // because callers tell headers from other lines by isNull.
  return name.isNull() ? QString(QLatin1String("")) : name;
}

struct KeyLine {
  QString key;
  QString value;
  bool valid = false;
};

KeyLine splitKeyLine(const QString& line) {
  const QString text = withoutCarriageReturn(line);
  const qsizetype equals = text.indexOf(QLatin1Char('='));
  // A line without '=' is not a key line, whether it is blank, a comment or anything else; the
  // default KeyLine has valid false.
  if (equals < 0) return {};
  // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c".
  return {text.left(equals).trimmed(), text.mid(equals + 1).trimmed(), true};
}

QString withoutEnclosingQuotes(const QString& value) {
  if (value.size() >= 2) {
    const QChar first = value.front();
    // Only a pair of the same mark is removed: "x" in double quotes gives x, mixed marks stay as
    // they are, and a lone mark is kept.
    if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first) {
      return value.mid(1, value.size() - 2);
    }
  }
  return value;
}

// Each written line ends in '\r', so the '\n' that text() adds after it makes a CR LF break.
QString keyLine(const QString& key, const QString& value) { return key + QLatin1Char('=') + value + QLatin1Char('\r'); }

}  // namespace

IniDocument::IniDocument(const QString& text) : lines_(text.split(QLatin1Char('\n'))) {
  // Text that ends in '\n' splits with a last empty element, which is dropped and remembered so
  // that text() can put the break back. Empty text leaves an empty list.
  finalBreak_ = lines_.back().isEmpty();
  if (finalBreak_) lines_.removeLast();
}

qsizetype IniDocument::findSection(const QString& section) const {
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const QString name = sectionName(lines_[i]);
    // The first matching header wins. A later section of the same name is never read or written.
    if (!name.isNull() && sameName(name, section)) return i;
  }
  return -1;
}

IniDocument::Span IniDocument::sectionSpan(qsizetype header) const {
  qsizetype end = header + 1;
  while (end < lines_.size() && sectionName(lines_[end]).isNull()) ++end;
  return {header + 1, end};
}

qsizetype IniDocument::findKey(Span span, const QString& key) const {
  for (qsizetype i = span.begin; i < span.end; ++i) {
    const KeyLine line = splitKeyLine(lines_[i]);
    if (line.valid && sameName(line.key, key)) return i;
  }
  return -1;
}

QString IniDocument::readString(const QString& section, const QString& key, const QString& fallback) const {
  const qsizetype header = findSection(section);
  if (header < 0) return fallback;
  const qsizetype line = findKey(sectionSpan(header), key);
  if (line < 0) return fallback;
  return withoutEnclosingQuotes(splitKeyLine(lines_[line]).value);
}

int IniDocument::readInteger(const QString& section, const QString& key, int fallback) const {
  // A missing key gives a null string, which toInt rejects, so the fallback covers both a missing
  // key and text that is not a number.
  const QString text = readString(section, key, QString());
  bool ok = false;
  // Base 10 rejects out-of-range values and trailing text: "42" gives 42, while "4.2" and "12abc"
  // give the fallback.
  const int value = text.toInt(&ok, 10);
  return ok ? value : fallback;
}

void IniDocument::appendLine(const QString& line) {
  // If the last line has neither a final break nor a '\r', it gets the '\r' here and finalBreak_
  // is set. So "a=1" followed by an appended line becomes "a=1\r\n" plus the new line and "\r\n".
  if (!finalBreak_ && !lines_.isEmpty() && !lines_.back().endsWith(QLatin1Char('\r'))) {
    lines_.back() += QLatin1Char('\r');
  }
  finalBreak_ = true;
  lines_.append(line);
}

void IniDocument::writeString(const QString& section, const QString& key, const QString& value) {
  const qsizetype header = findSection(section);
  if (header < 0) {
    // A missing section is added at the end of the file, its header first and then the key.
    appendLine(QLatin1Char('[') + section + QLatin1String("]\r"));
    appendLine(keyLine(key, value));
    return;
  }
  const Span span = sectionSpan(header);
  const qsizetype existing = findKey(span, key);
  if (existing >= 0) {
    // The key keeps its spelling in the file.
    const QString line = keyLine(splitKeyLine(lines_[existing]).key, value);
    // The new line keeps the old line's break style, so a line that had no '\r' gets none.
    lines_[existing] = lines_[existing].endsWith(QLatin1Char('\r')) ? line : line.chopped(1);
    return;
  }
  // After the last line of the section that is not blank.
  qsizetype after = span.end;
  while (after > span.begin && withoutCarriageReturn(lines_[after - 1]).trimmed().isEmpty()) --after;
  // Inserting at the very end goes through appendLine, so the previous line gets its missing break
  // first.
  if (after == lines_.size()) {
    appendLine(keyLine(key, value));
  } else {
    lines_.insert(after, keyLine(key, value));
  }
}

void IniDocument::writeInteger(const QString& section, const QString& key, int value) {
  writeString(section, key, QString::number(value));
}

QString IniDocument::text() const {
  QString text = lines_.join(QLatin1Char('\n'));
  // An empty list gives empty text even when finalBreak_ is set.
  if (finalBreak_ && !lines_.isEmpty()) text += QLatin1Char('\n');
  return text;
}

IniFile::IniFile(QString path) : path_(std::move(path)) {
  // readInputFile applies the size limit and the regular-file check; this constructor only sorts
  // out its fault.
  const formats::InputFile file = formats::readInputFile(QFile::encodeName(path_).toStdString(), kIniFileSizeLimit);
  switch (file.fault) {
    case formats::InputFault::None:
      // fromRawData wraps file.bytes without copying them; file lives until the constructor ends,
      // so the bytes outlive the conversion.
      document_ = IniDocument(fromAnsi(QByteArray::fromRawData(file.bytes.data(), qsizetype(file.bytes.size()))));
      break;
    // A missing file leaves an empty document, so the first write creates the file.
    case formats::InputFault::Missing: break;
    // A file that is there but was not read reads as empty, and is not replaced by what little is known of it.
    case formats::InputFault::TooLarge:
    case formats::InputFault::Unreadable: unread_ = true; break;
  }
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
  document_.writeString(section, key, value);
  return save();
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
  document_.writeInteger(section, key, value);
  return save();
}

bool IniFile::save() const {
  // unread_ blocks every save, so a file that could not be read is never replaced by a document
  // that holds only the new keys.
  if (unread_) return false;
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = toAnsi(document_.text());
  // A short write is cancelled, which leaves the old file as it was.
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  // Only commit replaces the file on disk; its result is the result of the save.
  return file.commit();
}

}  // namespace zel::platform
