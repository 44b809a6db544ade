#pragma once

// INI files as the Windows profile functions treat them: section and key names are found whatever their
// letter case (Cyrillic included), the first match counts, values are read without the blanks around them
// and without one pair of enclosing quote marks, a missing file or key gives the caller's default, and
// writing a key changes only that key's line (or adds the line or the section) and keeps the rest of the
// file as it was. Files are stored in Windows-1251 with CR LF line breaks for the lines written here.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace zel::platform {

// The text of one INI file.
class IniDocument {
 public:
  IniDocument() = default;
  explicit IniDocument(const QString& text);

  QString readString(const QString& section, const QString& key, const QString& fallback) const;
  // A value that is not a whole decimal number within the 32-bit range gives `fallback`.
  int readInteger(const QString& section, const QString& key, int fallback) const;

  void writeString(const QString& section, const QString& key, const QString& value);
  void writeInteger(const QString& section, const QString& key, int value);

  QString text() const;

 private:
  struct Span {
    qsizetype begin;  // first line after the section header
    qsizetype end;    // the next section header or the end
  };
  qsizetype findSection(const QString& section) const;
  Span sectionSpan(qsizetype header) const;
  qsizetype findKey(Span span, const QString& key) const;
  void appendLine(const QString& line);

  QStringList lines_;  // without '\n'; a line keeps its '\r'
  bool finalBreak_ = true;
};

// Far above any settings file the program writes or ships (a few hundred bytes): a larger file is not read.
inline constexpr std::uint64_t kIniFileSizeLimit = 1024 * 1024;

// An INI file on disk. The file is read once, when the object is made, and only when it is a regular file
// within kIniFileSizeLimit; anything else reads as a missing file. Every write stores the whole file at once
// through a temporary file, so a failed write leaves the old file whole; a file that is there but could not be
// read (too large, or a read error) is never written over.
class IniFile {
 public:
  explicit IniFile(QString path);

  QString readString(const QString& section, const QString& key, const QString& fallback) const {
    return document_.readString(section, key, fallback);
  }
  int readInteger(const QString& section, const QString& key, int fallback) const {
    return document_.readInteger(section, key, fallback);
  }

  // False when the file cannot be written; nothing is thrown.
  bool writeString(const QString& section, const QString& key, const QString& value);
  bool writeInteger(const QString& section, const QString& key, int value);

 private:
  bool save() const;

  QString path_;
  IniDocument document_;
  bool unread_ = false;  // the file is there but was not read: writes fail
};

}  // namespace zel::platform
