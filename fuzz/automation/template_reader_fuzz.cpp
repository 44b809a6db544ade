// libFuzzer target for the template reader as a report runs it: whatever the bytes, opening them as a
// template file with Workbooks.Open, writing ranges into every worksheet and storing the workbook in the
// reports folder ends normally or with AutomationError, with the program's own limits.
//
// Bytes that begin like a zip file ("PK") are the whole package; otherwise the first byte
// chooses a part of a small valid workbook and the rest replaces it, so that the XML readers
// get fuzzed past the zip layer.
#include <stdlib.h>
#include <zip.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "reports/automation/application.h"
#include "reports/automation/error.h"
#include "reports/automation/workbook.h"

namespace {

using zel::automation::Application;
using zel::automation::AutomationError;
using zel::automation::Value;
using zel::automation::ValueArray;

struct Part {
  const char* name;
  const char* xml;
};

constexpr std::array<Part, 7> kWorkbook = {{
    {"[Content_Types].xml",
     R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
     R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
     R"(<Default Extension="xml" ContentType="application/xml"/>)"
     R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"/>)"
     R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)"
     R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>)"},
    {"_rels/.rels",
     R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
     R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
    {"xl/workbook.xml",
     R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
     R"(<sheets><sheet name="A" sheetId="1" r:id="rId1"/></sheets><extLst/></workbook>)"},
    {"xl/_rels/workbook.xml.rels",
     R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
     R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
     R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>)"
     R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)"},
    {"xl/worksheets/sheet1.xml",
     R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><dimension ref="A1:C3"/>)"
     R"(<cols><col min="2" max="3" style="1"/></cols><sheetData><row r="1" s="2" customFormat="1"><c r="A1" t="s"><v>0</v></c></row>)"
     R"(<row r="3"><c r="C3"><f>A1*2</f><v>0</v></c></row></sheetData><mergeCells><mergeCell ref="A1:C1"/></mergeCells></worksheet>)"},
    {"xl/calcChain.xml",
     R"(<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="C3" i="1"/></calcChain>)"},
    {"xl/sharedStrings.xml",
     R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="1" uniqueCount="1">)"
     R"(<si><t>Протокол</t></si><extLst/></sst>)"},
}};

// The small workbook with one part replaced, as zip bytes. Stored without compression: the package is
// made anew for every input, and deflating it would take most of the run's time.
std::string packageWithPart(std::size_t replaced, std::string_view data) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = target ? zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
  if (archive == nullptr) std::abort();
  zip_source_keep(target);
  for (std::size_t i = 0; i < kWorkbook.size(); ++i) {
    const std::string_view part = i == replaced ? data : std::string_view(kWorkbook[i].xml);
    zip_source_t* source = zip_source_buffer(archive, part.data(), part.size(), 0);
    const zip_int64_t index = source ? zip_file_add(archive, kWorkbook[i].name, source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) < 0)
      std::abort();
  }
  if (zip_close(archive) < 0 || zip_source_open(target) < 0) std::abort();
  std::string bytes;
  char buffer[4096];
  zip_int64_t n;
  while ((n = zip_source_read(target, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
  zip_source_close(target);
  zip_source_free(target);
  if (n < 0) std::abort();
  return bytes;
}

// The program folder of the run: in memory where the system has a memory file system, so that storing
// is fast; removed at exit.
struct ProgramFolder {
  std::filesystem::path path;
  ProgramFolder() {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string name = (base / "zel-fuzz-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    path = name;
    Application::instance().setProgramFolder(path);
    Application::instance().setOpener([](const std::filesystem::path&) { return true; });
  }
  ~ProgramFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
};

void exercise(std::string_view bytes) {
  static const ProgramFolder folder;
  const std::filesystem::path templatePath = folder.path / "Отчет.xltx";
  std::ofstream(templatePath, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const auto workbook = Application::instance().openWorkbook(templatePath, '.');
  ValueArray values(3, 3);
  values.at(0, 0) = "1,5";
  values.at(1, 1) = "текст";
  values.at(2, 2) = std::int64_t{7};
  for (int number = 1; number <= workbook->worksheetCount(); ++number) {
    const auto sheet = workbook->worksheet(number);
    sheet.range("B2", "C3").setValue(values);
    sheet.range("A1", "A1").setValue(Value("x"));
    sheet.range("D4", "E5").setValue(Value("общий текст"));  // held once, in the shared strings
  }
  std::filesystem::remove(workbook->show());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    if (bytes.starts_with("PK"))
      exercise(bytes);
    else
      exercise(packageWithPart(data[0] % kWorkbook.size(), bytes.substr(1)));
  } catch (const AutomationError&) {
    // a clear error is what bad input must give
  }
  return 0;
}
