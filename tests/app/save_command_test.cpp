// The Save command of the main window: what it asks, what it writes, and how it ends.

#include <QFileInfo>
#include <QToolButton>
#include <map>

#include "app/logic/recorder_saver.h"
#include "file_size_limit.h"
#include "formats/codepage.h"
#include "formats/image_ident.h"
#include "formats/recorder_file.h"
#include "main_window_fixture.h"
#include "platform/drives.h"
#include "platform/ini_file.h"
#include "tools/samplegen/sample_files.h"

namespace {

using zel::formats::LimiterType;
using zel::formats::PassportLine;
using zel::formats::RecorderFormat;
using zel::platform::FileDialogAnswer;
using zel::platform::ScriptedDialogs;
using zel::tools::SampleKind;
namespace fmt = zel::formats;

using Bytes = std::vector<std::uint8_t>;

// A fixed seed makes makeSampleFile give the same bytes in every run.
constexpr std::uint32_t kSeed = 5;

// Texts short enough for every field that keeps them, so that what is kept reads back whole.
struct EditText {
  PassportLine line;
  const char* text;
};
// Each editable line has one text here, and the static_assert checks only that the count matches
// kEditableLineCount.
const EditText kEditTexts[] = {
    {fmt::plLimiterBrand, "ОНК-М2"},
    {fmt::plLimiterSerial, "4711"},
    {fmt::plLimiterNo2, "0815"},
    {fmt::plCraneBrand, "КС-45717"},
    {fmt::plCraneSerial, "1234"},
    {fmt::plCraneRegNo, "РН-77"},
    {fmt::plCraneYear, "2019"},
    {fmt::plCraneGroup, "A5"},
    {fmt::plCraneMaker, "Ивановец"},
    {fmt::plCraneOwner, "СМУ-3"},
    {fmt::plServiceOrg, "Крансервис"},
    {fmt::plOperator, "Петров П.П."},
    {fmt::plCertificateNo, "000123/45"},
    {fmt::plCertificateDate, "31.12.2027"},
    {fmt::plDiagnosticDate, "13.12.2026 14:05"},
};
static_assert(std::size(kEditTexts) == zel::formats::kEditableLineCount);

// The edit of each line, as the form names them.
std::map<PassportLine, QLineEdit*> editsOfLines(TForm_LMX_Main& form) {
  // Maps each editable passport line to the form's edit that shows it; tests both fill the edits
  // and read them back through it.
  return {{fmt::plLimiterBrand, form.Edit_O_Marka},
          {fmt::plLimiterSerial, form.Edit_O_ZN},
          {fmt::plLimiterNo2, form.Edit_O_KN},
          {fmt::plCraneBrand, form.Edit_K_Marka},
          {fmt::plCraneSerial, form.Edit_K_ZN},
          {fmt::plCraneRegNo, form.Edit_K_RN},
          {fmt::plCraneYear, form.Edit_K_God},
          {fmt::plCraneGroup, form.Edit_K_A},
          {fmt::plCraneMaker, form.Edit_K_Izg},
          {fmt::plCraneOwner, form.Edit_K_Vlad},
          {fmt::plServiceOrg, form.Edit_CO_Org},
          {fmt::plOperator, form.Edit_CO_FIO},
          {fmt::plCertificateNo, form.Edit_CO_NUd},
          {fmt::plCertificateDate, form.Edit_CO_DateUd},
          {fmt::plDiagnosticDate, form.Edit_CO_DataSchit}};
}

// std::map::at throws std::out_of_range for a line that has no edit here.
QLineEdit* editOfLine(TForm_LMX_Main& form, PassportLine line) { return editsOfLines(form).at(line); }

// nullptr when the line has no text in kEditTexts.
const char* editText(PassportLine line) {
  for (const EditText& e : kEditTexts) {
    if (e.line == line) return e.text;
  }
  return nullptr;
}

// The text of the field at `offset`: its bytes up to the first zero, Windows-1251.
std::string fieldText(const Bytes& file, std::size_t offset, std::size_t width) {
  std::string bytes(file.begin() + std::ptrdiff_t(offset), file.begin() + std::ptrdiff_t(offset + width));
  bytes.resize(std::min(bytes.size(), bytes.find('\0')));
  return fmt::cp1251ToUtf8(bytes);
}

// An unreadable file gives an empty vector, so size checks on it fail instead of throwing.
Bytes readBytes(const QString& path) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = in.readAll();
  return Bytes(all.begin(), all.end());
}

class SaveCommand : public ProgramFolder {
 protected:
  void SetUp() override {
    ProgramFolder::SetUp();
    // A single fixed drive C mapped to "/", so drive-letter paths map onto the test machine's file
    // system; TearDown removes the table again.
    zel::platform::setDriveTableForTesting(
        zel::platform::DriveTable({{QChar(u'C'), zel::platform::kDriveFixed, QStringLiteral("/")}}));
  }
  void TearDown() override {
    zel::platform::setDriveTableForTesting(std::nullopt);
    ProgramFolder::TearDown();
  }

  TForm_LMX_Main& window() {
    TForm_LMX_Main& form = makeWindow();
    // A zero pause keeps the save from waiting.
    form.SavePause = std::chrono::milliseconds(0);
    return form;
  }

  // Loads the file at `path` as `format`, as the selection does: view cleared, current file and selector set.
  static void load(TForm_LMX_Main& form, const QString& path, RecorderFormat format) {
    form.ClearView();
    // Falls back to the plain path when it maps to no drive letter.
    form.CurrentFile() = zel::platform::toDriveLetterPath(path).value_or(path);
    form.RecorderFormat() = static_cast<int>(format);
    form.LoadRecorderFile(path);
  }

  // Writes `bytes` into the program folder as `name` and returns the file's path.
  QString putFile(const QString& name, const Bytes& bytes) {
    writeFile(name, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    return file(name);
  }

  // Loads a generated file of `kind`; a reader-device image is read as its type's own layout.
  zel::tools::SampleFile load(TForm_LMX_Main& form, SampleKind kind) {
    zel::tools::SampleFile sample = zel::tools::makeSampleFile(kind, kSeed);
    const auto& info = zel::tools::sampleKindInfo(kind);
    const QString name =
        QStringLiteral("loaded") + QString::fromUtf8(info.extension.data(), qsizetype(info.extension.size()));
    load(form, putFile(name, sample.bytes), info.layout.value_or(fmt::formatsForType(info.type).back()));
    return sample;
  }

  void fillEdits(TForm_LMX_Main& form) {
    for (const EditText& e : kEditTexts) editOfLine(form, e.line)->setText(QString::fromUtf8(e.text));
  }

  // Saves with the dialog answered by `name` in the program folder and filter entry `entry`.
  QString save(TForm_LMX_Main& form, const QString& name, int entry) {
    const QString path = file(name);
    // Queues an accepted answer with the path and the 1-based filter entry, then runs the command
    // handler directly.
    dialogs.answerFile(FileDialogAnswer{true, path, entry});
    form.SpeedButton_SaveClick();
    return path;
  }

  // back() needs at least one recorded question, so it is called only after a save has asked.
  const ScriptedDialogs::Question& lastQuestion() const { return dialogs.questions().back(); }
};

// ---- What each target keeps

struct Target {
  // keptLines are passport line numbers that must read back equal to the edit's text after saving
  // in this format.
  RecorderFormat format;
  std::vector<int> keptLines;  // read back as the edit's text
};

// The lines each layout reads back; DORMEX also carries lines 0, 1 and 4, made from the image.
const Target kTargets[] = {
    {RecorderFormat::Bin140Win, {2, 3, 5, 6, 11, 13, 16, 17}},
    {RecorderFormat::Bin140Dos, {2, 3, 5, 6, 16, 17}},                          // 13 comes back joined from three parts
    {RecorderFormat::Sai140M, {2, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16}},  // 17 written, never read
    {RecorderFormat::Sai160C, {11, 12, 13, 14, 15, 16}},
    {RecorderFormat::Qir160M, {12, 13, 14, 16}},
    {RecorderFormat::Qir160B, {12, 13, 14, 16}},
    {RecorderFormat::DmxFile, {2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
};

// Throws std::logic_error for a format that has no row in kTargets.
const Target& target(RecorderFormat format) {
  for (const Target& t : kTargets) {
    if (t.format == format) return t;
  }
  throw std::logic_error("no target");
}

// The image region of the file must equal the first imageSize bytes of the image. For layouts that
// store a sum, its four bytes at kImageSumOffset are written low byte first; a sum of 0x01020304
// gives 04 03 02 01.
void expectImageStored(const Bytes& file, RecorderFormat format, std::span<const std::uint8_t> image) {
  const fmt::Layout& layout = *fmt::layoutOf(format);
  ASSERT_EQ(file.size(), layout.fileSize);
  const auto stored = std::span(file).subspan(layout.imageOffset, layout.imageSize);
  Bytes expected(image.begin(), image.begin() + layout.imageSize);
  if (layout.storesImageSum()) {
    const std::uint32_t sum = fmt::ImageSum(image);
    for (std::size_t i = 0; i < 4; ++i) expected[fmt::kImageSumOffset + i] = std::uint8_t(sum >> (8 * i));
  }
  EXPECT_TRUE(std::equal(stored.begin(), stored.end(), expected.begin()));
}

// Kept lines must read back as their edit texts, and other lines must be absent. The two layouts
// that write extra lines are checked separately: lines made from the image, or the operator joined
// from three parts with two trailing spaces. The Sai140M layout also stores the second limiter
// number in the 8-byte field at 0x42125.
void expectItemsKept(const Bytes& file, RecorderFormat format, LimiterType type, std::span<const std::uint8_t> image) {
  Bytes scratch(fmt::kImageBufferSize);
  const auto items = fmt::readRecorderFile(file, format, scratch);
  const std::vector<int>& kept = target(format).keptLines;
  for (int line = 0; line < int(fmt::kPassportLineCount); ++line) {
    if (std::find(kept.begin(), kept.end(), line) != kept.end()) {
      EXPECT_EQ(items.lines[line], std::optional<std::string>(editText(PassportLine(line)))) << "line " << line;
    } else if (format != RecorderFormat::DmxFile && format != RecorderFormat::Bin140Dos) {
      EXPECT_FALSE(items.lines[line].has_value()) << "line " << line;
    }
  }
  if (format == RecorderFormat::DmxFile) {
    const auto made = fmt::dormexLinesFromImage(type, image);
    ASSERT_TRUE(made);
    EXPECT_EQ(items.lines[fmt::plTypeName], made->typeName);
    EXPECT_EQ(items.lines[fmt::plDeviceByte], made->deviceByte);
    EXPECT_EQ(items.lines[fmt::plReadDate], made->readDate);
    EXPECT_FALSE(items.lines[fmt::plLimiterNo2].has_value());
  }
  if (format == RecorderFormat::Bin140Dos) {
    EXPECT_EQ(items.lines[fmt::plOperator], std::string(editText(fmt::plOperator)) + "  ");
    EXPECT_FALSE(items.lines[fmt::plCraneOwner].has_value());
  }
  if (format == RecorderFormat::Sai140M) {
    EXPECT_EQ(fieldText(file, 0x42125, 8), editText(fmt::plLimiterNo2));
  }
}

// The identification lines that a loader shows from the image (and, for ONK-160Б, the limiter brand that
// it shows for the type), whatever the file's header holds.
std::vector<int> imageHeldLines(LimiterType type) {
  switch (type) {
    case LimiterType::Onk160C: return {2, 3, 5, 6, 8, 9, 10};
    case LimiterType::Onk160M: return {3, 6, 8, 9};
    case LimiterType::Onk160B: return {2, 3, 5, 6, 8, 9};
    case LimiterType::Onk140:
    case LimiterType::Onk140M: break;
  }
  return {};
}

bool contains(const std::vector<int>& lines, int line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Every sample kind is saved with each entry its type offers, then loaded again. The test checks
// the stored image and items, that the window keeps its loaded state, and which edits show the
// saved texts.
TEST_F(SaveCommand, EveryTypeSavedInEveryOfferedFormatAndLoadedAgainKeepsImageAndItsItems) {
  const SampleKind loaded[] = {SampleKind::Bin140Win, SampleKind::Sai140M, SampleKind::Sai160C, SampleKind::Qir160M,
                               SampleKind::Qir160B};
  TForm_LMX_Main& form = window();
  for (const SampleKind kind : loaded) {
    const LimiterType type = zel::tools::sampleKindInfo(kind).type;
    const auto entries = zel::app::saveEntries(type);
    for (int entry = 1; entry <= int(entries.size()); ++entry) {
      const zel::app::SaveEntry& saved = entries[std::size_t(entry - 1)];
      SCOPED_TRACE(testing::Message() << fmt::limiterTypeText(type) << " as "
                                      << std::string(fmt::layoutOf(saved.format)->name));
      load(form, kind);
      std::map<int, QString> shownByLoad;
      for (const auto& [line, edit] : editsOfLines(form)) shownByLoad[line] = edit->text();
      fillEdits(form);
      // Type 140 works in Image140; every other type works in Image.
      const auto& memory = type == LimiterType::Onk140 ? form.Image140 : form.Image;
      const Bytes imageBefore = memory;
      const auto viewBefore = form.Integrity;
      const QString path = save(form, QStringLiteral("saved %1.%2").arg(entry).arg(saved.extension), entry);

      const Bytes written = readBytes(path);
      expectImageStored(written, saved.format, imageBefore);
      expectItemsKept(written, saved.format, type, imageBefore);
      // What the window shows stays as loaded.
      EXPECT_EQ(memory, imageBefore);
      EXPECT_EQ(form.Integrity, viewBefore);
      EXPECT_EQ(form.TypeName, QString::fromUtf8(fmt::limiterTypeText(type)));
      EXPECT_EQ(form.Edit_CO_FIO->text(), QString::fromUtf8(editText(fmt::plOperator)));
      // CurrentFile becomes the drive-letter form of the path, with "C:" prefixed and slashes
      // turned to backslashes; "/tmp/x/saved 1.bin" would become "C:\tmp\x\saved 1.bin".
      EXPECT_EQ(form.CurrentFile(), QStringLiteral("C:") + QString(path).replace(u'/', u'\\'));
      EXPECT_EQ(form.Label_FileName->text(), QFileInfo(path).fileName());
      EXPECT_EQ(form.BusyFlag, 0);

      // Loaded again: the same image (with its sum) and the kept items in their edits.
      load(form, path, saved.format);
      const fmt::Layout& layout = *fmt::layoutOf(saved.format);
      const auto stored = std::span(written).subspan(layout.imageOffset, layout.imageSize);
      // The buffer to compare is chosen by the layout's image size, because that size decides
      // which buffer the load fills.
      const auto& reloaded = layout.imageSize == fmt::kImage140Size ? form.Image140 : form.Image;
      EXPECT_TRUE(std::equal(stored.begin(), stored.end(), reloaded.begin()));
      // A 140M image saved with this entry reads back with the type field "ОНК-140" (see the test
      // below), so its type name is not compared.
      if (saved.format != RecorderFormat::DmxFile || type != LimiterType::Onk140M) {
        EXPECT_EQ(form.TypeName, QString::fromUtf8(fmt::limiterTypeText(type)));
      }
      for (const int line : target(saved.format).keptLines) {
        // Lines the loader takes from the image, plus the second limiter number in the Windows
        // ".bin" layout, show what the first load showed, not the edited text.
        const bool fromImage = contains(imageHeldLines(type), line) ||
                               (saved.format == RecorderFormat::Bin140Win && line == fmt::plLimiterNo2);
        if (QLineEdit* edit = editOfLine(form, PassportLine(line))) {
          EXPECT_EQ(edit->text(), fromImage ? shownByLoad[line] : QString::fromUtf8(editText(PassportLine(line))))
              << "line " << line;
        }
      }
    }
  }
}

// ---- The dialog

TEST_F(SaveCommand, DialogShowsTheTypesFilterFirstEntryAndProposedName) {
  TForm_LMX_Main& form = window();
  load(form, SampleKind::Qir160M);
  form.Edit_K_Marka->setText(QStringLiteral("КС-55739-3К"));
  form.Edit_K_ZN->setText(QStringLiteral("00000000"));
  form.Edit_CO_DataSchit->setText(QStringLiteral("13.12.2026 14:05"));
  form.SaveDialog_RP.filterIndex = 2;
  form.SpeedButton_SaveClick();

  ASSERT_EQ(dialogs.questions().size(), 1u);
  const auto& asked = lastQuestion();
  EXPECT_EQ(asked.kind, ScriptedDialogs::Kind::Save);
  EXPECT_EQ(asked.file.title, QStringLiteral("Сохранить файл данных РП ОНК-140, ОНК-160"));
  EXPECT_EQ(asked.file.filter, QStringLiteral("Формат РП DORMEX|*.dmx|Формат РП ОНК-160М|*.qir"));
  EXPECT_EQ(asked.file.filterIndex, 1);
  EXPECT_EQ(asked.file.fileName, QStringLiteral("КС-55739-3К 00000000 13.12.2026 14-05"));
  EXPECT_EQ(asked.file.defaultExt, QStringLiteral("bin"));
}

TEST_F(SaveCommand, SavedFileGetsTheChosenExtensionAndShowsInTheBrowsedFolder) {
  struct Case {
    SampleKind kind;
    int entry;
    const char* extension;
  };
  const Case cases[] = {{SampleKind::Bin140Win, 1, ".bin"},
                        {SampleKind::Bin140Win, 2, ".bin"},
                        {SampleKind::Sai140M, 1, ".dmx"},
                        {SampleKind::Sai140M, 2, ".sai"},
                        {SampleKind::Qir160B, 2, ".qir"}};
  ASSERT_TRUE(QDir(programDir).mkdir(QStringLiteral("Файлы")));
  const QString browsed = file(QStringLiteral("Файлы"));
  TForm_LMX_Main& form = window();
  // WorkDir is kept in drive-letter form, while the dialog's initial folder is expected as the
  // real path.
  form.WorkDir = zel::platform::driveLetterFilePath(browsed);
  const QString name = QStringLiteral("ТПБ-40.1 42588 18.10.2026 17-43");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    load(form, c.kind);
    form.Edit_K_Marka->setText(QStringLiteral("ТПБ-40.1"));
    form.Edit_K_ZN->setText(QStringLiteral("42588"));
    form.Edit_CO_DataSchit->setText(QStringLiteral("18.10.2026 17:43"));
    dialogs.answerFile(FileDialogAnswer{true, browsed + QLatin1Char('/') + name, c.entry});
    form.SpeedButton_SaveClick();

    EXPECT_EQ(lastQuestion().file.initialDir, browsed);
    EXPECT_EQ(lastQuestion().file.fileName, name);
    const QString saved = name + QLatin1String(c.extension);
    EXPECT_TRUE(QFileInfo::exists(browsed + QLatin1Char('/') + saved));
    EXPECT_EQ(form.Label_FileName->text(), saved);
    bool listed = false;
    // The saved file must appear in the file list by its caption, which shows that the list was
    // refreshed after the save.
    for (int row = 0; row < form.ListView_FileList->count(); ++row)
      listed = listed || form.ListView_FileList->entry(row).caption == saved;
    EXPECT_TRUE(listed);
  }
  // A name that ends with the chosen extension, in any letter case, keeps it once.
  dialogs.answerFile(FileDialogAnswer{true, browsed + QStringLiteral("/a.QIR"), 2});
  form.SpeedButton_SaveClick();
  EXPECT_TRUE(QFileInfo::exists(browsed + QStringLiteral("/a.QIR")));
  EXPECT_EQ(QDir(browsed).entryList({QStringLiteral("a.*")}, QDir::Files), QStringList{QStringLiteral("a.QIR")});
}

TEST_F(SaveCommand, Onk140MAsDormexCarriesType140AndMakesDmxTheNextDefaultExtension) {
  TForm_LMX_Main& form = window();
  load(form, SampleKind::Sai140M);
  form.Edit_K_ZN->setText(QStringLiteral("12/345"));
  const QString path = save(form, QStringLiteral("a.dmx"), 1);
  EXPECT_EQ(lastQuestion().file.fileName.section(u' ', 1, 1), QStringLiteral("12-345"));

  const Bytes written = readBytes(path);
  EXPECT_EQ(fieldText(written, 0x42001, 20), "ОНК-140");
  EXPECT_EQ(form.PassportLines[0], QStringLiteral("ОНК-140"));
  EXPECT_EQ(form.TypeName, QStringLiteral("ОНК-140М"));
  EXPECT_EQ(form.SaveDialog_RP.defaultExt, QStringLiteral("dmx"));

  // The next save shows "dmx" and, once the other entry is chosen, leaves "sai" for the one after.
  save(form, QStringLiteral("b.sai"), 2);
  EXPECT_EQ(lastQuestion().file.defaultExt, QStringLiteral("dmx"));
  EXPECT_EQ(lastQuestion().file.filterIndex, 1);
  EXPECT_EQ(form.SaveDialog_RP.defaultExt, QStringLiteral("sai"));
  EXPECT_EQ(form.PassportLines.size(), 18);  // two saves in a row leave 18 lines
}

// Stores `utf8` in the 20-byte field at `offset` of a ".bin" file, in code page 866 for the DOS layout.
void putBinField(Bytes& file, std::size_t offset, const char* utf8, RecorderFormat format) {
  std::string bytes = fmt::utf8ToCp1251(utf8);
  bytes.resize(20, '\0');
  if (format == RecorderFormat::Bin140Dos) fmt::WinToDos(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  std::copy(bytes.begin(), bytes.end(), file.begin() + std::ptrdiff_t(offset));
}

// The file holds "0815" at 0x50, but the edit shows another text; saving stores the shown text
// there.
TEST_F(SaveCommand, WindowsLayoutFileSavedAgainStoresTheInstallationDateShownAt0x50) {
  TForm_LMX_Main& form = window();
  auto sample = zel::tools::makeSampleFile(SampleKind::Bin140Win, kSeed);
  putBinField(sample.bytes, 0x50, "0815", RecorderFormat::Bin140Win);
  load(form, putFile(QStringLiteral("win.bin"), sample.bytes), RecorderFormat::Bin140Win);
  const QString shown = form.Edit_O_KN->text();
  ASSERT_NE(shown, QStringLiteral("0815"));
  const Bytes written = readBytes(save(form, QStringLiteral("w.bin"), 1));
  EXPECT_EQ(fieldText(written, 0x50, 20), shown.toStdString());
}

// Three parts load as one name joined with spaces. On saving, the joined name is cut to 20 bytes:
// 11+1+4+1+3 letters give "Александров Петр Сер", and parts two and three, from 0x78 to 0xA0, are
// zeroed.
TEST_F(SaveCommand, DosLayoutFileSavedAgainStoresTheJoinedOperatorsNameCutTo20BytesInPartOne) {
  TForm_LMX_Main& form = window();
  auto sample = zel::tools::makeSampleFile(SampleKind::Bin140Dos, kSeed);
  // The operator's name in three parts, as a file from elsewhere may hold it.
  putBinField(sample.bytes, 0x64, "Александров", RecorderFormat::Bin140Dos);
  putBinField(sample.bytes, 0x78, "Петр", RecorderFormat::Bin140Dos);
  putBinField(sample.bytes, 0x8C, "Сергеевич", RecorderFormat::Bin140Dos);
  load(form, putFile(QStringLiteral("dos.bin"), sample.bytes), RecorderFormat::Bin140Dos);
  ASSERT_EQ(form.Edit_CO_FIO->text(), QStringLiteral("Александров Петр Сергеевич"));

  const Bytes written = readBytes(save(form, QStringLiteral("d.bin"), 2));
  std::string part1(written.begin() + 0x64, written.begin() + 0x78);
  EXPECT_EQ(std::uint8_t(part1[0]), 0x80);  // А in code page 866
  fmt::DosToWin(reinterpret_cast<std::uint8_t*>(part1.data()), part1.size());
  EXPECT_EQ(fmt::cp1251ToUtf8(part1), "Александров Петр Сер");
  EXPECT_TRUE(std::all_of(written.begin() + 0x78, written.begin() + 0xA0, [](std::uint8_t b) { return b == 0; }));
}

// Saving as ".qir" disables the panel. That layout keeps only four edited items, while the ".dmx"
// file keeps all except the second limiter number.
TEST_F(SaveCommand, CompletedReaderDeviceFileAsQirKeepsFourItemsAndAsDormexAll) {
  TForm_LMX_Main& form = window();
  const auto sample = load(form, SampleKind::Zel160M);
  fillEdits(form);
  form.Panel_Info->setEnabled(true);
  const QString qir = save(form, QStringLiteral("qir3.qir"), 2);
  EXPECT_FALSE(form.Panel_Info->isEnabledTo(nullptr));
  const QString dmx = save(form, QStringLiteral("qir3.dmx"), 1);
  expectItemsKept(readBytes(dmx), RecorderFormat::DmxFile, LimiterType::Onk160M, sample.image.bytes);

  // Loaded again, the ".qir" file shows the four items; the crane and limiter items are the image's.
  load(form, qir, RecorderFormat::Qir160M);
  const int keptByQir[] = {fmt::plServiceOrg, fmt::plOperator, fmt::plCertificateNo, fmt::plDiagnosticDate};
  for (const int line : keptByQir) {
    EXPECT_EQ(editOfLine(form, PassportLine(line))->text(), QString::fromUtf8(editText(PassportLine(line)))) << line;
  }
  const int lost[] = {fmt::plCraneRegNo, fmt::plCraneOwner, fmt::plCertificateDate, fmt::plLimiterNo2};
  for (const int line : lost) EXPECT_TRUE(editOfLine(form, PassportLine(line))->text().isEmpty()) << line;
  EXPECT_NE(form.Edit_K_ZN->text(), QString::fromUtf8(editText(fmt::plCraneSerial)));

  // The DORMEX file shows every edited item it keeps.
  load(form, dmx, RecorderFormat::DmxFile);
  for (const int line : lost) {
    const bool kept = line != fmt::plLimiterNo2;
    EXPECT_EQ(editOfLine(form, PassportLine(line))->text(),
              kept ? QString::fromUtf8(editText(PassportLine(line))) : QString())
        << line;
  }
}

// ---- How the command ends

TEST_F(SaveCommand, ConfirmedSaveWritesTheOperatorIdentityEmptyTextsIncluded) {
  TForm_LMX_Main& form = window();
  load(form, SampleKind::Sai160C);
  form.Edit_CO_Org->setText(QStringLiteral("ООО \"Кран\""));
  form.Edit_CO_FIO->clear();
  form.Edit_CO_NUd->clear();
  form.Edit_CO_DateUd->setText(QStringLiteral("01.01.2030"));
  form.Panel_Info->setEnabled(true);
  save(form, QStringLiteral("c.sai"), 2);
  EXPECT_EQ(readFile(QStringLiteral("user.ini")),
            zel::platform::toAnsi(QStringLiteral("[Идентификация]\r\nОрганизация=ООО \"Кран\"\r\nОператор=\r\n"
                                                 "Номер удостоверения=\r\nДата удостоврения=01.01.2030\r\n")));
  EXPECT_FALSE(form.Panel_Info->isEnabledTo(nullptr));
  EXPECT_EQ(form.BusyFlag, 0);
}

TEST_F(SaveCommand, CancelEndsWithThePanelDisabledAndTheCurrentFileKept) {
  TForm_LMX_Main& form = window();
  load(form, SampleKind::Qir160B);
  form.Label_FileName->setText(QStringLiteral("loaded.qir"));
  const QString current = form.CurrentFile();
  form.Panel_Info->setEnabled(true);
  form.SpeedButton_Save->setChecked(true);
  form.SpeedButton_SaveClick();  // no answer queued: the dialog is cancelled

  EXPECT_EQ(dialogs.questions().size(), 1u);
  EXPECT_FALSE(form.SpeedButton_Save->isChecked());
  EXPECT_EQ(form.BusyFlag, 0);
  EXPECT_FALSE(form.Panel_Info->isEnabledTo(nullptr));
  EXPECT_EQ(form.CurrentFile(), current);
  EXPECT_EQ(form.Label_FileName->text(), QStringLiteral("loaded.qir"));
  EXPECT_EQ(form.PassportLines.size(), 18);
  EXPECT_TRUE(form.PassportLines[0].isEmpty());
  EXPECT_FALSE(QFile::exists(file(QStringLiteral("user.ini"))));
}

// A type name with no save entries asks nothing, but the passport lines are still built, taking
// the brand from its edit.
TEST_F(SaveCommand, UnknownTypeAsksNothingAndEndsAsCancelled) {
  TForm_LMX_Main& form = window();
  form.TypeName = QStringLiteral("ОНК-160");
  form.Edit_O_Marka->setText(QStringLiteral("ОНК"));
  form.Panel_Info->setEnabled(true);
  form.SpeedButton_SaveClick();
  EXPECT_TRUE(dialogs.questions().empty());
  EXPECT_EQ(form.BusyFlag, 0);
  EXPECT_FALSE(form.Panel_Info->isEnabledTo(nullptr));
  EXPECT_EQ(form.PassportLines.size(), 18);
  EXPECT_EQ(form.PassportLines[fmt::plLimiterBrand], QStringLiteral("ОНК"));
}

// With BusyFlag set the handler changes nothing: no dialog, the panel stays enabled and the 17
// lines stay.
TEST_F(SaveCommand, BusyCommandIgnoresTheButton) {
  TForm_LMX_Main& form = window();
  load(form, SampleKind::Qir160M);
  form.BusyFlag = 1;
  form.Panel_Info->setEnabled(true);
  form.SpeedButton_SaveClick();
  EXPECT_TRUE(dialogs.questions().empty());
  EXPECT_EQ(form.BusyFlag, 1);
  EXPECT_TRUE(form.Panel_Info->isEnabledTo(nullptr));
  EXPECT_EQ(form.PassportLines.size(), 17);
}

// Characters that Windows-1251 lacks are stored as '?': "Łukasz 中" becomes "?ukasz ?" in the
// 50-byte field at 0x42001. user.ini still gets a non-empty operator value.
TEST_F(SaveCommand, EditsWindows1251CannotHoldAreStoredWithAReplacement) {
  TForm_LMX_Main& form = window();
  load(form, SampleKind::Qir160M);
  form.Edit_CO_FIO->setText(QStringLiteral("Łukasz 中"));
  const Bytes written = readBytes(save(form, QStringLiteral("u.qir"), 2));
  EXPECT_EQ(fieldText(written, 0x42001, 50), "?ukasz ?");
  zel::platform::IniFile ini(file(QStringLiteral("user.ini")));
  EXPECT_FALSE(ini.readString(QStringLiteral("Идентификация"), QStringLiteral("Оператор"), QString()).isEmpty());
}

// ---- A file that cannot be written

// "user.ini" that cannot be written: the file is saved, and the status line says that the identity is not.
TEST_F(SaveCommand, UserIniThatCannotBeWrittenIsReportedInTheStatusLine) {
  // A folder named user.ini cannot be opened as a file, so writing the identity fails while the
  // data file is written.
  ASSERT_TRUE(QDir(programDir).mkdir(QStringLiteral("user.ini")));
  TForm_LMX_Main& form = window();
  load(form, SampleKind::Qir160M);
  const std::size_t asked = dialogs.questions().size();
  const QString saved = save(form, QStringLiteral("s.qir"), 2);
  EXPECT_EQ(readBytes(saved).size(), fmt::layoutOf(RecorderFormat::Qir160M)->fileSize);
  EXPECT_EQ(form.CurrentFile(), zel::platform::driveLetterFilePath(saved));
  EXPECT_EQ(form.Label_Status->text(), QStringLiteral("Файл сохранен, но не удалось записать user.ini!"));
  EXPECT_EQ(dialogs.questions().size(), asked + 1);  // the save dialog, no message box
  EXPECT_EQ(form.BusyFlag, 0);
}

// Each case asks the save question and then shows one error message naming the path. Status, flag,
// panel, current file and shown name all end as after a failed write.
TEST_F(SaveCommand, FailedWriteIsReportedAndKeepsTheOldFileAndTheCurrentFile) {
  struct Case {
    const char* what;
    QString name;
    bool diskFull;
  };
  ASSERT_TRUE(QDir(programDir).mkdir(QStringLiteral("folder.dmx")));
  const QByteArray old("old content");
  writeFile(QStringLiteral("kept.dmx"), old);
  const Case cases[] = {
      {"missing folder", file(QStringLiteral("missing/x.dmx")), false},
      {"name of a folder", file(QStringLiteral("folder.dmx")), false},
      {"read-only file system", QStringLiteral("/proc/zel-save.dmx"), false},
      {"full disk", file(QStringLiteral("kept.dmx")), true},
  };
  TForm_LMX_Main& form = window();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(form, SampleKind::Sai160C);
    form.Label_FileName->setText(QStringLiteral("loaded.sai"));
    const QString current = form.CurrentFile();
    form.Panel_Info->setEnabled(true);
    const std::size_t asked = dialogs.questions().size();
    dialogs.answerFile(FileDialogAnswer{true, c.name, 1});
    {
      // The file-size limit lasts only for this block, so only the save in the full-disk case runs
      // under it; that case targets an existing file, which must keep its old content.
      std::optional<FileSizeLimit> full;
      if (c.diskFull) full.emplace(4096);
      form.SpeedButton_SaveClick();
    }
    ASSERT_EQ(dialogs.questions().size(), asked + 2);
    const auto& report = lastQuestion();
    EXPECT_EQ(report.kind, ScriptedDialogs::Kind::Message);
    EXPECT_EQ(report.message.caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(report.message.icon, zel::platform::MessageIcon::Error);
    EXPECT_TRUE(report.message.text.contains(c.name));
    EXPECT_EQ(form.Label_Status->text(), QStringLiteral("Ошибка записи файла!"));
    EXPECT_EQ(form.BusyFlag, 0);
    EXPECT_FALSE(form.Panel_Info->isEnabledTo(nullptr));
    EXPECT_EQ(form.CurrentFile(), current);
    EXPECT_EQ(form.Label_FileName->text(), QStringLiteral("loaded.sai"));
  }
  EXPECT_EQ(readFile(QStringLiteral("kept.dmx")), old);
  EXPECT_TRUE(QFileInfo(file(QStringLiteral("folder.dmx"))).isDir());
  EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/zel-save.dmx")));
  EXPECT_FALSE(QFile::exists(file(QStringLiteral("user.ini"))));
  // Only the folder, the kept file and the loaded sample remain, so no failed write leaves a file
  // of its own behind.
  EXPECT_EQ(QDir(programDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList({QStringLiteral("folder.dmx"), QStringLiteral("kept.dmx"), QStringLiteral("loaded.sai")}));
}

}  // namespace
