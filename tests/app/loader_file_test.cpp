// Which files the loader takes, what it reads of them, and what a short or strange file leaves behind.

#include <random>

#include "formats/recorder_load.h"
#include "loader_fixture.h"
#include "platform/drives.h"

namespace loader_test {
namespace {

using zel::app::VerdictTable;
using zel::formats::CellIcon;
using zel::formats::ChartId;
using zel::formats::ImageBuffers;
using zel::formats::LoadedImage;
using zel::formats::loadRecorderBytes;

// Every selector value the program may hold, those without a layout included.
constexpr int kSelectors[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1};

// The view a refused file must leave as it was.
struct ViewState {
  // The view's visible parts, kept whole. `label` is not compared by expectSame, so each test can
  // check the status text on its own, since a refusal rewrites it.
  QString typeName, label, edit;
  int rows, bytesRead;
  // A copy of the whole image buffer, so that a byte written anywhere in it shows as a difference.
  std::vector<std::uint8_t> image;
  std::vector<std::string> badges;
};

// Each test loads through the window that LoaderWindow provides. state() takes a snapshot before a
// load and expectSame compares it with one taken after.
class FileLoad : public LoaderWindow {
 protected:
  // Fills ViewState in the order its members are declared, since this is aggregate initialisation.
  ViewState state() {
    return {form().TypeName,
            form().Label_Status->text(),
            form().Edit_K_Marka->text(),
            form().ListView_Ks->rowCount(),
            form().BytesRead,
            form().Image,
            litBadges()};
  }
  // Compares everything but the status text; for example, a refused load shows "Ошибка открытия
  // файла!", which no snapshot taken before it holds.
  static void expectSame(const ViewState& a, const ViewState& b) {
    EXPECT_EQ(a.typeName, b.typeName);
    EXPECT_EQ(a.edit, b.edit);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.bytesRead, b.bytesRead);
    EXPECT_TRUE(a.image == b.image);
    EXPECT_EQ(a.badges, b.badges);
  }
  // Loads `bytes` without clearing the view first, so that whatever changes shows.
  void loadOver(int selector, const std::vector<std::uint8_t>& bytes) {
    const QString path = put(bytes);
    // The selector is set before the load because LoadRecorderFile picks the file's layout by it.
    form().RecorderFormat() = selector;
    form().LoadRecorderFile(path);
  }
};

// 24575 bytes is one short of the 24576 that every format takes, so each selector refuses it and
// only the status line and BusyFlag change.
TEST_F(FileLoad, FileUnder24576BytesIsRefusedForEverySelector) {
  // Starts from a full view, so any field the refusal touched would differ from the snapshot.
  load(SampleKind::Qir160B);
  for (int selector : kSelectors) {
    SCOPED_TRACE(selector);
    auto file = zel::tools::makeSampleFile(SampleKind::Sai160C, 2).bytes;
    file.resize(24575);
    // Set to 1 so the test sees the refusal put it back to 0.
    form().BusyFlag = 1;
    form().TypeName.clear();  // the loader empties it before refusing
    const ViewState before = state();
    loadOver(selector, file);
    expectSame(state(), before);
    EXPECT_EQ(form().BusyFlag, 0);
    EXPECT_EQ(form().Label_Status->text(), QStringLiteral("Ошибка открытия файла!"));
  }
}

TEST_F(FileLoad, MissingFileIsRefused) {
  form().BusyFlag = 1;
  form().RecorderFormat() = 4;
  form().LoadRecorderFile(file(QStringLiteral("нет такого.sai")));
  EXPECT_EQ(form().BusyFlag, 0);
  EXPECT_EQ(form().Label_Status->text(), QStringLiteral("Ошибка открытия файла!"));
  EXPECT_TRUE(form().TypeName.isEmpty());
}

// ONK-140 files keep 0xB4 bytes ahead of their image. A 24576-byte file therefore holds 24576 -
// 180 = 24396 image bytes; the others hold all 24576.
TEST_F(FileLoad, FileOf24576BytesIsTakenByEveryFormat) {
  const std::pair<SampleKind, std::int32_t> cases[] = {
      {SampleKind::Bin140Dos, 24576 - 0xB4}, {SampleKind::Bin140Win, 24576 - 0xB4}, {SampleKind::Sai140M, 24576},
      {SampleKind::Sai160C, 24576},          {SampleKind::Qir160M, 24576},          {SampleKind::Qir160B, 24576}};
  for (const auto& [kind, imageBytes] : cases) {
    SCOPED_TRACE(selectorOf(kind));
    auto file = zel::tools::makeSampleFile(kind, 2).bytes;
    file.resize(24576);
    load(kind, file);
    EXPECT_EQ(form().Label_Status->text(), QStringLiteral("Система готова к работе"));
    EXPECT_EQ(litBadges().size(), 1u);
    EXPECT_EQ(form().BytesRead, imageBytes);
  }
  // A DORMEX file that short has no type text: its image is loaded, nothing is checked.
  auto file = zel::tools::makeSampleFile(SampleKind::Dmx160B, 2).bytes;
  file.resize(24576);
  // A value no load would set, so the test shows this load leaves BytesRead untouched.
  form().BytesRead = 77;
  load(SampleKind::Dmx160B, file);
  EXPECT_EQ(form().Label_Status->text(), QStringLiteral("Система готова к работе"));
  EXPECT_TRUE(form().TypeName.isEmpty());
  EXPECT_TRUE(litBadges().empty());
  EXPECT_EQ(form().BytesRead, 77);
  EXPECT_TRUE(std::equal(file.begin(), file.end(), form().Image.begin()));
  EXPECT_TRUE(std::all_of(form().Image.begin() + 24576, form().Image.begin() + 0x42000, [](auto b) { return b == 0; }));
}

// For each of these selectors the load only clears the type name. The status line, table, image
// and badges stay as the earlier ONK-140M load left them.
TEST_F(FileLoad, ReaderDeviceSelectorAndUnknownValuesOnlyEmptyTheTypeName) {
  load(SampleKind::Sai140M);
  for (int selector : {8, 0, 9}) {
    SCOPED_TRACE(selector);
    form().TypeName = QStringLiteral("ОНК-140М");
    const ViewState before = state();
    loadOver(selector, zel::tools::makeSampleFile(SampleKind::Qir160M, 2).bytes);
    ViewState expected = before;
    expected.typeName.clear();
    expectSame(state(), expected);
    EXPECT_EQ(form().Label_Status->text(), before.label);
  }
}

// A file cut inside its image: the rest of the image is zeros, the valid bytes end where the file does,
// and what lies beyond stays unchecked.
TEST_F(FileLoad, ShortFileShowsNothingOfThePreviousImage) {
  // After this load every image byte is set, so any byte not overwritten or zeroed by the short
  // load would still show.
  load(SampleKind::Qir160B);  // fills the whole image
  constexpr std::size_t kCut = 100000;
  auto file = zel::tools::makeSampleFile(SampleKind::Sai160C, 2).bytes;
  file.resize(kCut);
  load(SampleKind::Sai160C, file);

  // BytesRead is the file's length here, 100000, which is below the 0x42000 image.
  EXPECT_EQ(form().BytesRead, std::int32_t(kCut));
  EXPECT_TRUE(std::equal(file.begin(), file.end(), form().Image.begin()));
  EXPECT_TRUE(std::all_of(form().Image.begin() + kCut, form().Image.begin() + 0x42000, [](auto b) { return b == 0; }));

  const VerdictTable& table = *form().ListView_Ks;
  // The blocks for rows 0 to 6 are not fully inside the first 100000 bytes, so they stay ToCheck
  // rather than Good or Bad.
  for (int row = 0; row < 7; ++row) {  // the long-term blocks lie from 232320 on
    EXPECT_EQ(table.cellIcon(row, 0), CellIcon::ToCheck) << row;
    EXPECT_EQ(table.cellIcon(row, 1), CellIcon::ToCheck) << row;
  }
  // One point per whole 32-byte record: 100000 / 32 = 3125.
  EXPECT_EQ(chart(ChartId::Load).line.size(), kCut / 32);  // the records that end before the cut
  EXPECT_EQ(table.cellIcon(7, 0), CellIcon::ToCheck);      // no summary before every record is read
  EXPECT_EQ(table.cellText(7, 1), QString());
  EXPECT_EQ(table.cellIcon(8, 0), CellIcon::ToCheck);
  // The identification inside the image reads the zeros.
  EXPECT_EQ(form().Edit_O_Marka->text(), QStringLiteral("ОНК-160С-00"));
  EXPECT_EQ(form().Edit_K_ZN->text(), QStringLiteral("0"));
}

TEST_F(FileLoad, ShortOnk140FileLeavesTheSecondBankUnchecked) {
  auto file = zel::tools::makeSampleFile(SampleKind::Bin140Win, 2).bytes;
  file.resize(24576);
  load(SampleKind::Bin140Win, file);
  // 24576 - 0xB4 = 24396 image bytes.
  EXPECT_EQ(form().BytesRead, 24576 - 0xB4);
  const VerdictTable& table = *form().ListView_Ks;
  EXPECT_EQ(table.cellIcon(0, 0), CellIcon::Good);
  EXPECT_EQ(table.cellIcon(0, 1), CellIcon::ToCheck);  // 24510 to 24513 lies beyond
  EXPECT_EQ(table.cellIcon(4, 0), CellIcon::ToCheck);
  EXPECT_LT(chart(ChartId::Load).line.size(), 1111u);
}

TEST_F(FileLoad, DriveLetterPathIsTranslated) {
  using zel::platform::Drive;
  // Maps C: to the root and D: to the program folder, so the Windows-style path below resolves to
  // the file put there.
  zel::platform::setDriveTableForTesting(
      zel::platform::DriveTable({Drive{u'C', zel::platform::kDriveFixed, QStringLiteral("/")},
                                 Drive{u'D', zel::platform::kDriveFixed, programDir}}));
  put(zel::tools::makeSampleFile(SampleKind::Qir160M, 2).bytes, QStringLiteral("ОНК-160М.qir"));
  form().RecorderFormat() = 5;
  form().LoadRecorderFile(QStringLiteral("D:\\ОНК-160М.qir"));
  // Clears the test table before the checks, so later tests see the ordinary drive table.
  zel::platform::setDriveTableForTesting(std::nullopt);
  EXPECT_EQ(form().TypeName, QStringLiteral("ОНК-160М"));
  // The full DORMEX-free ONK-160M layout gives 12 rows, against 9 for selector 6 below.
  EXPECT_EQ(form().ListView_Ks->rowCount(), 12);
}

// Any length and content, for every selector: the load ends, and reads and writes only inside its buffers
// (the sanitizer build watches).
TEST_F(FileLoad, AnyFileForAnySelectorLoadsWithoutHarm) {
  // A fixed seed, so the random files are the same on every run.
  std::mt19937 random(17);
  // Sizes run from empty, through the 24576 threshold and the 0x42000 image size, past the 0x422DB
  // read limit.
  const std::size_t sizes[] = {0, 1, 24576, 24756, 100000, 0x42000, 0x42001, 0x420CA, 0x422DB, 0x50000};
  for (const std::size_t size : sizes) {
    for (const std::uint8_t fill : {std::uint8_t{0}, std::uint8_t{0xFF}, std::uint8_t{0x5A}}) {
      std::vector<std::uint8_t> file(size, fill);
      // 0x5A marks the random case rather than serving as a fill value.
      if (fill == 0x5A)
        for (auto& b : file) b = static_cast<std::uint8_t>(random());
      for (int selector : kSelectors) {
        SCOPED_TRACE(std::to_string(size) + " bytes, selector " + std::to_string(selector));
        load(selector, file);
        // However long the file is, no more than the 0x42000-byte image is counted as read.
        EXPECT_LE(form().BytesRead, 0x42000);
      }
    }
  }
}

TEST_F(FileLoad, AllFFImageShowsEveryBlockBadAndEveryRecordAnError) {
  // A file of 0xFF bytes, loaded with selector 6.
  std::vector<std::uint8_t> file(0x420C9, 0xFF);
  load(6, file);
  const VerdictTable& table = *form().ListView_Ks;
  ASSERT_EQ(table.rowCount(), 9);
  for (int row = 0; row < 7; ++row) EXPECT_EQ(table.cellIcon(row, 0), CellIcon::Bad) << row;
  EXPECT_EQ(table.cellText(8, 1), QStringLiteral("0"));
  EXPECT_EQ(chart(ChartId::Load).errors.size(), 7168u);
}

// ---- the loading worked out without a window

struct Buffers {
  // Both buffers are larger than their images (26000 > 0x6000, 300000 > 0x42000) and are filled
  // with markers, so writes past an image, or to the wrong buffer, leave no marker behind.
  std::vector<std::uint8_t> image140 = std::vector<std::uint8_t>(26000, 0xAA);
  std::vector<std::uint8_t> image = std::vector<std::uint8_t>(300000, 0xBB);
  ImageBuffers spans() { return {image140, image}; }
};

TEST(RecorderLoad, ReadsTheImageIntoTheBufferOfItsTypeAndTheRestOfTheImageIsZero) {
  for (const SampleKind kind : {SampleKind::Bin140Dos, SampleKind::Sai140M, SampleKind::Dmx160M}) {
    SCOPED_TRACE(selectorOf(kind));
    const auto& info = zel::tools::sampleKindInfo(kind);
    const auto sample = zel::tools::makeSampleFile(kind, 2);
    // Each sample is loaded whole and also cut at 24600 bytes.
    for (const std::size_t cut : {sample.bytes.size(), std::size_t{24600}}) {
      Buffers buffers;
      const std::vector<std::uint8_t> file(sample.bytes.begin(), sample.bytes.begin() + cut);
      const auto load = loadRecorderBytes(selectorOf(kind), file, file.size(), buffers.spans());
      const bool onk140 = info.type == LimiterType::Onk140;
      auto& target = onk140 ? buffers.image140 : buffers.image;
      const auto& other = onk140 ? buffers.image : buffers.image140;
      const std::size_t imageSize = onk140 ? 0x6000 : 0x42000;
      // For example, an ONK-140 file cut at 24600 holds 24600 - 180 = 24420 bytes, below 0x6000,
      // so 156 zero bytes follow. A 160-type cut holds 24600, with zeros up to 0x42000.
      const std::size_t held = std::min(imageSize, cut - (onk140 ? 0xB4 : 0));
      EXPECT_EQ(load.image, onk140 ? LoadedImage::Image140 : LoadedImage::Image);
      EXPECT_EQ(load.bytesRead, std::int32_t(held));
      const auto stored = sample.bytes.begin() + (onk140 ? 0xB4 : 0);
      EXPECT_TRUE(std::equal(stored, stored + std::ptrdiff_t(held), target.begin()));
      EXPECT_TRUE(std::all_of(target.begin() + held, target.begin() + imageSize, [](auto b) { return b == 0; }));
      // Bytes at or above 0xAA are still markers (0xAA or 0xBB), so the load wrote nothing past
      // the image size.
      EXPECT_TRUE(std::all_of(target.begin() + imageSize, target.end(), [](auto b) { return b >= 0xAA; }));
      EXPECT_TRUE(std::all_of(other.begin(), other.end(), [](auto b) { return b >= 0xAA; }));
    }
  }
}

TEST(RecorderLoad, RefusesShortFilesAndReadsNothingWithoutALayout) {
  const std::vector<std::uint8_t> file(0x42000, 1);
  for (int selector : kSelectors) {
    Buffers buffers;
    // The length argument alone decides the refusal: the vector holds 0x42000 bytes, but 24575 are
    // declared.
    const auto refused = loadRecorderBytes(selector, file, 24575, buffers.spans());
    EXPECT_TRUE(refused.refused);
    const auto load = loadRecorderBytes(selector, file, file.size(), buffers.spans());
    EXPECT_FALSE(load.refused);
    // Selectors 1 to 7 have a layout; 0, 8, 9 and -1 give no image, no items and no type name.
    const bool layout = selector >= 1 && selector <= 7;
    EXPECT_EQ(load.image != LoadedImage::None, layout) << selector;
    EXPECT_EQ(load.items.empty(), !layout) << selector;
    if (!layout) {
      EXPECT_TRUE(load.typeName.empty());
    }
    // The image buffer holds only copied bytes (1) or its untouched marker. No selector zeroes it
    // when a full-length file is read.
    EXPECT_TRUE(std::all_of(buffers.image.begin(), buffers.image.end(), [&](auto b) { return b == 1 || b == 0xBB; }));
  }
}

TEST(RecorderLoad, DormexTypeTextDecidesBadgeAndCheckAndTheHeaderComesFirst) {
  struct Case {
    const char* stored;
    const char* typeName;
    std::optional<LimiterType> type;
  };
  const Case cases[] = {{"ОНК-140", "ОНК-140М", LimiterType::Onk140M},  {"ОНК-160М", "ОНК-160М", LimiterType::Onk160M},
                        {"ОНК-160С", "ОНК-160С", LimiterType::Onk160C}, {"ОНК-160Б", "ОНК-160Б", LimiterType::Onk160B},
                        {"ОНК-140М", "ОНК-140М", std::nullopt},         {"", "", std::nullopt}};
  for (const Case& c : cases) {
    auto file = zel::tools::makeSampleFile(SampleKind::Dmx160B, 2).bytes;
    // Writes the type text into the 20 bytes at 0x42001. A stored "ОНК-140" is shown as "ОНК-140М"
    // and checked as that type. A stored "ОНК-140М" and an empty text are shown as stored and left
    // unchecked.
    putText(file, 0x42001, 20, c.stored);
    Buffers buffers;
    const auto load = loadRecorderBytes(7, file, file.size(), buffers.spans());
    EXPECT_EQ(load.typeName, c.typeName);
    EXPECT_EQ(load.checkedType, c.type) << c.stored;
    // The 14 header items are produced before the type check runs.
    EXPECT_TRUE(load.itemsBeforeCheck);
    EXPECT_EQ(load.items.size(), 14u);
  }
}

TEST(RecorderLoad, ShortBuffersReceiveWhatFits) {
  for (const SampleKind kind : {SampleKind::Bin140Win, SampleKind::Qir160B}) {
    const auto file = zel::tools::makeSampleFile(kind, 2).bytes;
    // Two-byte buffers, far smaller than any image.
    std::vector<std::uint8_t> image140(2, 0xAA), image(2, 0xBB);
    const auto load = loadRecorderBytes(selectorOf(kind), file, file.size(), {image140, image});
    // The load fills only the 2 bytes that fit and reports that count, yet still produces its
    // items.
    EXPECT_EQ(load.bytesRead, 2);
    EXPECT_FALSE(load.items.empty());
  }
}

// 0x422DB is the longest layout's reach, so no file is read further than that.
TEST(RecorderLoad, ReadsNoMoreThanTheLargestLayout) { EXPECT_EQ(zel::formats::loaderReadLimit(), 0x422DBu); }

}  // namespace
}  // namespace loader_test
