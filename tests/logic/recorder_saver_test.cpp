// What the Save command offers and how it writes, without the window.

#include "app/logic/recorder_saver.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "file_size_limit.h"
#include "formats/recorder_file.h"
#include "platform/ansi_text.h"
#include "platform/ini_file.h"

namespace {

using zel::app::SaveEntries;
using zel::formats::LimiterType;
using zel::formats::RecorderFormat;

// One row per limiter type: its expected filter text and, for each of its two entries, the format
// and extension.
struct OfferCase {
  LimiterType type;
  const char16_t* filter;
  RecorderFormat first;
  RecorderFormat second;
  const char* firstExtension;
  const char* secondExtension;
};

// In "ОНК-140M" the M is the Latin letter; in the other own-layout entries the letters are Cyrillic.
const OfferCase kOffers[] = {
    {LimiterType::Onk140, u"Формат РП ОНК-140 (WIN)|*.bin|Формат РП ОНК-140 (DOS)|*.bin", RecorderFormat::Bin140Win,
     RecorderFormat::Bin140Dos, "bin", "bin"},
    {LimiterType::Onk140M, u"Формат РП DORMEX|*.dmx|Формат РП ОНК-140M|*.sai", RecorderFormat::DmxFile,
     RecorderFormat::Sai140M, "dmx", "sai"},
    {LimiterType::Onk160C, u"Формат РП DORMEX|*.dmx|Формат РП ОНК-160С|*.sai", RecorderFormat::DmxFile,
     RecorderFormat::Sai160C, "dmx", "sai"},
    {LimiterType::Onk160M, u"Формат РП DORMEX|*.dmx|Формат РП ОНК-160М|*.qir", RecorderFormat::DmxFile,
     RecorderFormat::Qir160M, "dmx", "qir"},
    {LimiterType::Onk160B, u"Формат РП DORMEX|*.dmx|Формат РП ОНК-160Б|*.qir", RecorderFormat::DmxFile,
     RecorderFormat::Qir160B, "dmx", "qir"},
};

TEST(SaveOffer, EachTypeOffersItsTwoFormatsWithTheirFilterTexts) {
  for (const OfferCase& c : kOffers) {
    const SaveEntries entries = zel::app::saveEntries(c.type);
    // The filter alternates a description and a pattern, joined by "|". Entry 0 is the first pair.
    EXPECT_EQ(zel::app::saveFilter(entries), QString::fromUtf16(c.filter));
    EXPECT_EQ(entries[0].format, c.first);
    EXPECT_EQ(entries[1].format, c.second);
    EXPECT_EQ(entries[0].extension, QLatin1String(c.firstExtension));
    EXPECT_EQ(entries[1].extension, QLatin1String(c.secondExtension));
  }
}

// The filter index counts from 1, so 1 and 2 pick the entries. An index of 0 or 3 falls back to
// the first entry.
TEST(SaveOffer, FilterIndexOutsideTheFilterCountsAsTheFirstEntry) {
  const SaveEntries entries = zel::app::saveEntries(LimiterType::Onk160M);
  EXPECT_EQ(zel::app::chosenEntry(entries, 1).format, RecorderFormat::DmxFile);
  EXPECT_EQ(zel::app::chosenEntry(entries, 2).format, RecorderFormat::Qir160M);
  EXPECT_EQ(zel::app::chosenEntry(entries, 0).format, RecorderFormat::DmxFile);
  EXPECT_EQ(zel::app::chosenEntry(entries, 3).format, RecorderFormat::DmxFile);
}

// The name is brand, space, serial, space, date, with ':' and '/' replaced by '-'. A backslash is
// kept. Empty parts keep their spaces, so three empty parts give two spaces.
TEST(ProposedFileName, JoinsCraneAndDateAndReplacesColonsAndSlashes) {
  struct Case {
    const char* brand;
    const char* serial;
    const char* date;
    const char* name;
  };
  const Case cases[] = {
      {"КС-55739-3К", "00000000", "13.12.2026 14:05", "КС-55739-3К 00000000 13.12.2026 14-05"},
      {"КС-3577", "12/345", "", "КС-3577 12-345 "},
      {"", "", "", "  "},
      {"a:b/c", "\\d", "1:2/3", "a-b-c \\d 1-2-3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        zel::app::proposedFileName(QString::fromUtf8(c.brand), QString::fromUtf8(c.serial), QString::fromUtf8(c.date)),
        QString::fromUtf8(c.name));
  }
}

TEST(EditLines, GrowTheListTo18AndKeepLines014) {
  QStringList lines(17, QString());
  lines[0] = QStringLiteral("ОНК-160М");
  lines[1] = QStringLiteral("7");
  lines[4] = QStringLiteral("17.05.2024");
  lines[7] = QStringLiteral("old");
  const zel::app::LineText texts[] = {
      {zel::formats::plLimiterNo2, QStringLiteral("second")},
      {zel::formats::plCraneRegNo, QStringLiteral("new")},
      {zel::formats::plDiagnosticDate, QStringLiteral("18.05.2024 10:00")},
  };

  zel::app::putEditTexts(lines, texts);
  // The call is made twice to show that repeating it changes nothing.
  zel::app::putEditTexts(lines, texts);

  QStringList expected(18, QString());
  expected[0] = QStringLiteral("ОНК-160М");
  expected[1] = QStringLiteral("7");
  expected[4] = QStringLiteral("17.05.2024");
  expected[7] = QStringLiteral("new");
  expected[16] = QStringLiteral("18.05.2024 10:00");
  expected[17] = QStringLiteral("second");
  EXPECT_EQ(lines, expected);
}

TEST(DormexLines, MadeFromTheImageOverWhatTheLinesHeld) {
  std::vector<std::uint8_t> image(zel::formats::kImageSize, 0);
  image[0x12] = 0x05;
  image[0x13] = 0x17;
  image[0x14] = 0x24;
  image[0x18] = 200;
  QStringList lines(17, QStringLiteral("x"));
  zel::app::putDormexLines(lines, LimiterType::Onk160M, image);
  ASSERT_EQ(lines.size(), 18);
  EXPECT_EQ(lines[0], QStringLiteral("ОНК-160М"));
  EXPECT_EQ(lines[1], QStringLiteral("200"));
  EXPECT_EQ(lines[4], QStringLiteral("17.05.2024"));
  EXPECT_EQ(lines[2], QStringLiteral("x"));
}

TEST(RecorderFileBytes, CharactersWindows1251CannotHoldBecomeAReplacement) {
  QStringList lines(18, QString());
  lines[zel::formats::plOperator] = QStringLiteral("Иванов 中 \U0001F600");
  const std::vector<std::uint8_t> image(zel::formats::kImageSize, 0);
  const auto file = zel::app::recorderFileBytes(RecorderFormat::Qir160M, image, lines);
  std::vector<std::uint8_t> back(zel::formats::kImageSize);
  const auto items = zel::formats::readRecorderFile(file, RecorderFormat::Qir160M, back);
  // The emoji is two UTF-16 units yet becomes a single '?'. The check reads the written file back,
  // so it covers the whole path through the file.
  EXPECT_EQ(items.lines[zel::formats::plOperator], std::optional<std::string>("Иванов ? ?"));
}

// A folder of its own for the files a test writes.
class SaveFolder : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return folder_.filePath(name); }
  QByteArray read(const QString& name) const {
    QFile in(path(name));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }
  void write(const QString& name, const QByteArray& bytes) const {
    QFile out(path(name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  // Lists the folder's entries other than "." and "..". Hidden names are not listed, because
  // QDir::Hidden is not passed.
  QStringList entries() const { return QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

  QTemporaryDir folder_;
};

using AtomicWrite = SaveFolder;

// 0x42200 bytes (270848, about 264 KB) of 0x5A, more than the 4096-byte limit and the 64k file
// system used below.
const std::vector<std::uint8_t> kContent(0x42200, 0x5A);
const QByteArray kOldContent("the file that was there before");

TEST_F(AtomicWrite, CreatesOrReplacesTheFileAndLeavesNothingElse) {
  // The function returns an optional error text; no value means the write succeeded.
  EXPECT_FALSE(zel::app::writeFileAtomically(path(QStringLiteral("new.dmx")), kContent));
  write(QStringLiteral("old.qir"), kOldContent);
  EXPECT_FALSE(zel::app::writeFileAtomically(path(QStringLiteral("old.qir")), kContent));
  const QByteArray expected(reinterpret_cast<const char*>(kContent.data()), qsizetype(kContent.size()));
  EXPECT_EQ(read(QStringLiteral("new.dmx")), expected);
  EXPECT_EQ(read(QStringLiteral("old.qir")), expected);
  EXPECT_EQ(entries(), QStringList({QStringLiteral("new.dmx"), QStringLiteral("old.qir")}));
}

TEST_F(AtomicWrite, NameThatCannotBeCreatedIsReportedAndLeavesTheFolderAsItWas) {
  write(QStringLiteral("keep.bin"), kOldContent);
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("folder.dmx")));
  // The three names fail for different reasons: the parent folder is missing, the name is an
  // existing folder, and the location is under /proc.
  const QString names[] = {path(QStringLiteral("missing/a.dmx")), path(QStringLiteral("folder.dmx")),
                           QStringLiteral("/proc/zel-save-test.dmx")};
  for (const QString& name : names) {
    const auto error = zel::app::writeFileAtomically(name, kContent);
    ASSERT_TRUE(error.has_value()) << name.toStdString();
    // A failure must come with a message, not just an empty error.
    EXPECT_FALSE(error->isEmpty()) << name.toStdString();
  }
  EXPECT_EQ(read(QStringLiteral("keep.bin")), kOldContent);
  EXPECT_EQ(entries(), QStringList({QStringLiteral("folder.dmx"), QStringLiteral("keep.bin")}));
  EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/zel-save-test.dmx")));
}

TEST_F(AtomicWrite, WriteThatFailsHalfwayKeepsTheOldFile) {
  write(QStringLiteral("keep.dmx"), kOldContent);
  std::optional<QString> error;
  {
    // The limit applies to the whole process while it lives. The scope ends before the file is
    // read back, so the check runs without it.
    const FileSizeLimit full(4096);
    error = zel::app::writeFileAtomically(path(QStringLiteral("keep.dmx")), kContent);
  }
  EXPECT_TRUE(error.has_value());
  EXPECT_EQ(read(QStringLiteral("keep.dmx")), kOldContent);
  EXPECT_EQ(entries(), QStringList({QStringLiteral("keep.dmx")}));
}

// A name as long as the file system allows (255 bytes) leaves no room for a temporary name made from it.
TEST_F(AtomicWrite, NamesUpToTheLimitAreCreatedAndReplaced) {
  // The names take 253, 255 and 254 bytes once encoded.
  const QString names[] = {QString(249, u'x') + QStringLiteral(".dmx"), QString(251, u'x') + QStringLiteral(".dmx"),
                           QString(125, u'Ж') + QStringLiteral(".qir")};  // 250 and 4 bytes
  for (const QString& name : names) {
    ASSERT_LE(QFile::encodeName(name).size(), 255);
    // The name is written twice: first a 10-byte file is created, then it is replaced by the full
    // content.
    EXPECT_FALSE(zel::app::writeFileAtomically(path(name), std::vector<std::uint8_t>(10, 1)));
    EXPECT_EQ(zel::app::writeFileAtomically(path(name), kContent), std::nullopt) << name.size();
    EXPECT_EQ(read(name).size(), qsizetype(kContent.size()));
  }
  EXPECT_EQ(entries().size(), 3);
}

// A disk that fills partway: the write returns short and then fails with no space. Run in a child process
// with a small memory file system of its own; skipped where the system allows no such mount.
TEST_F(AtomicWrite, FullDiskSaysSoAndKeepsTheOldFile) {
  const QByteArray mountPoint = QFile::encodeName(path(QStringLiteral("small")));
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("small")));
  enum Outcome { kPassed, kNoMount, kNoError, kWrongError, kOldFileLost, kLeftovers };
  // The mount work runs in a forked child, so the parent's mounts stay untouched. The child
  // reports through its exit code, since test assertions made in the child would not reach the
  // parent.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child gets its own mount namespace and marks "/" private, so the 64k tmpfs does not show
    // outside the child. Any step refused counts as no mount.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
      ::_exit(kNoMount);
    const QString file = QFile::decodeName(mountPoint) + QStringLiteral("/old.dmx");
    QFile old(file);
    if (!old.open(QIODevice::WriteOnly) || old.write(kOldContent) != kOldContent.size()) ::_exit(kNoMount);
    old.close();
    const auto error = zel::app::writeFileAtomically(file, kContent);  // 264 KB into 64 KB
    if (!error) ::_exit(kNoError);
    // The error text must be Qt's message for ENOSPC, not a generic one.
    if (*error != qt_error_string(ENOSPC)) ::_exit(kWrongError);
    if (!old.open(QIODevice::ReadOnly) || old.readAll() != kOldContent) ::_exit(kOldFileLost);
    // QDir::Hidden is included so that a dot-named temporary file left behind would also count as
    // a leftover.
    if (QDir(QFile::decodeName(mountPoint)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) !=
        QStringList({QStringLiteral("old.dmx")}))
      ::_exit(kLeftovers);
    ::_exit(kPassed);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  // Only kNoMount turns into a skip. Any other exit code, or a death by signal, fails the test.
  if (WEXITSTATUS(status) == kNoMount) GTEST_SKIP() << "no mount namespace for a small file system";
  EXPECT_EQ(WEXITSTATUS(status), kPassed);
}

}  // namespace
