#pragma once

// Stored workbooks read back by programs other than ours: a reader script run by the interpreter with
// openpyxl, its JSON parsed into cells, and LibreOffice Calc (headless) opening workbooks and saving them
// again in another format, for the scripts or the tests to read those.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "test_support.h"

namespace zel::automation::test {

// What a reader finds in a cell: 'n' a number, 's' a text, 'e' nothing.
struct ReadCell {
  char kind = 'e';
  double number = 0;
  std::string text;
};
using ReadCells = std::map<std::string, ReadCell>;  // by the name the reader gives the cell

// A cell entry of the reader scripts: [kind, value, ...].
inline ReadCell readCell(const QJsonArray& entry) {
  ReadCell cell;
  cell.kind = entry[0].toString().toStdString()[0];
  if (cell.kind == 'n') cell.number = entry[1].toDouble();
  if (cell.kind == 's') cell.text = entry[1].toString().toStdString();
  return cell;
}

// Every entry of a JSON object of cell entries, by its key.
inline ReadCells readCells(const QJsonObject& entries) {
  ReadCells cells;
  for (auto it = entries.begin(); it != entries.end(); ++it)
    cells[it.key().toStdString()] = readCell(it.value().toArray());
  return cells;
}

// Runs the Python script `script` with `arguments` and parses the JSON object it prints; a run that fails
// is a test failure, with the start of its output.
inline QJsonObject runReaderScript(const std::string& script, std::initializer_list<std::string> arguments) {
  std::string command = shellQuote(ZEL_PYTHON3) + " " + shellQuote(script);
  for (const std::string& argument : arguments) command += " " + shellQuote(argument);
  std::string output;
  const int status = run(command, &output);
  EXPECT_EQ(status, 0) << output.substr(0, 2000);
  return QJsonDocument::fromJson(QByteArray::fromStdString(output)).object();
}

inline bool openpyxlInstalled() { return run(shellQuote(ZEL_PYTHON3) + " -c 'import openpyxl' 2>/dev/null") == 0; }

inline bool libreOfficeInstalled() { return run("command -v " ZEL_SOFFICE " >/dev/null 2>&1") == 0; }

// Has LibreOffice Calc open `files` and save each as `format` ("xlsx", "fods") into `outFolder`, all in
// one run, with a user profile of its own in `profileFolder`. What it could not convert is missing there.
inline void convertWithLibreOffice(const std::vector<std::filesystem::path>& files, const std::string& format,
                                   const std::filesystem::path& outFolder, const std::filesystem::path& profileFolder) {
  std::string command = std::string(ZEL_SOFFICE) + " --headless --norestore " +
                        shellQuote("-env:UserInstallation=file://" + profileFolder.string()) + " --convert-to " +
                        format + " --outdir " + shellQuote(outFolder.string());
  for (const auto& file : files) command += " " + shellQuote(file.string());
  std::string output;
  run(command + " 2>&1", &output);
}

}  // namespace zel::automation::test
