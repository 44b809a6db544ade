/*
 * Tests the recogniser that tells recorder file formats apart by block checksums. Each probe stage
 * lists blocks and passes while its bad blocks stay under its limit. Stages are tried in a fixed
 * order, and the first one that passes gives the format. Helpers build an in-memory image, make a
 * stage's blocks good or spoil some of them, and write the image to a temporary file. The probes
 * then run both on the file, block by block through IsBlockChecksumBad, and on the bytes.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include "app/logic/recognition.h"
#include "formats/checksum.h"
#include "formats/probe_tables.h"

namespace zel::app {
namespace {

using formats::ProbeBlock;
using formats::ProbeStage;
using formats::probeStages;
using formats::RecorderFormat;

constexpr std::size_t kImageFileSize = 0x42000;

struct StageIndex {
  // Positions of the stages in probeStages(), which is also the order in which they are tried.
  static constexpr int k160M = 0, k160B = 1, k160C = 2, k140M = 3;
};

// Makes `block` of `bytes` good: some content, then the checksum byte.
void makeGood(std::vector<std::uint8_t>& bytes, std::int32_t offset, std::int32_t length) {
  // Fills every byte but the last with a running pattern, then sets the last byte to the checksum
  // byte of the bytes before it.
  const auto first = static_cast<std::size_t>(offset);
  for (std::size_t i = first; i + 1 < first + static_cast<std::size_t>(length); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  }
  const auto last = first + static_cast<std::size_t>(length) - 1;
  bytes[last] = formats::blockChecksumByte(std::span(bytes).subspan(first, last - first));
}

void makeStageGood(std::vector<std::uint8_t>& bytes, const ProbeStage& stage) {
  for (const ProbeBlock& b : stage.blocks) makeGood(bytes, b.offset, b.length);
}

// Spoils the checksum of the first `count` blocks of `stage`.
void spoil(std::vector<std::uint8_t>& bytes, const ProbeStage& stage, int count) {
  // Raising a block's first byte changes bytes that its checksum covers, so each of the first
  // count blocks turns bad.
  for (int i = 0; i < count; ++i) ++bytes[static_cast<std::size_t>(stage.blocks[static_cast<std::size_t>(i)].offset)];
}

// The probes over the file at `path`, block by block as the selection runs them.
int countBadBlocks(const QString& path, const ProbeStage& stage) {
  return formats::countBadBlocks(
      stage, [&](std::int32_t offset, std::int32_t length) { return IsBlockChecksumBad(path, offset, length); });
}

std::optional<RecorderFormat> recogniseRecorderFile(const QString& path) {
  return formats::firstPassingStage(
      [&](std::int32_t offset, std::int32_t length) { return IsBlockChecksumBad(path, offset, length); });
}

class ProbeFile : public ::testing::Test {
 protected:
  QString write(const std::vector<std::uint8_t>& bytes) {
    const QString path = dir_.filePath("probe.qir");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
  }
  static const ProbeStage& stage(int i) { return probeStages()[static_cast<std::size_t>(i)]; }

  QTemporaryDir dir_;
};

TEST_F(ProbeFile, EachTypeIsRecognisedByItsOwnBlocks) {
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    std::vector<std::uint8_t> bytes(kImageFileSize, 0);
    makeStageGood(bytes, stage(i));
    const QString path = write(bytes);
    EXPECT_EQ(countBadBlocks(path, stage(i)), 0);
    // The file probes and the in-memory recogniser must agree.
    EXPECT_EQ(recogniseRecorderFile(path), stage(i).format);
    EXPECT_EQ(formats::recogniseRecorderBytes(bytes), stage(i).format);
  }
}

TEST_F(ProbeFile, FirstPassingStageDecides) {
  std::vector<std::uint8_t> bytes(kImageFileSize, 0);
  makeStageGood(bytes, stage(StageIndex::k140M));
  makeStageGood(bytes, stage(StageIndex::k160C));
  // With 140M and 160C both good, 160C wins because it is tried first. Making 160M good as well
  // then wins over both.
  EXPECT_EQ(recogniseRecorderFile(write(bytes)), RecorderFormat::Sai160C);
  makeStageGood(bytes, stage(StageIndex::k160M));
  EXPECT_EQ(recogniseRecorderFile(write(bytes)), RecorderFormat::Qir160M);
}

TEST_F(ProbeFile, StagePassesBelowItsBadLimit) {
  struct Case {
    int stage;
    int spoiled;
    std::optional<formats::RecorderFormat> format;
  };
  const Case cases[] = {
      {StageIndex::k160M, 6, RecorderFormat::Qir160M}, {StageIndex::k160M, 7, std::nullopt},
      {StageIndex::k160B, 5, RecorderFormat::Qir160B}, {StageIndex::k160B, 6, std::nullopt},
      {StageIndex::k160C, 6, RecorderFormat::Sai160C}, {StageIndex::k160C, 7, std::nullopt},
      {StageIndex::k140M, 0, RecorderFormat::Sai140M}, {StageIndex::k140M, 1, std::nullopt},  // bad block at 264000
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << ", spoiled " << c.spoiled);
    std::vector<std::uint8_t> bytes(kImageFileSize, 0);
    makeStageGood(bytes, stage(c.stage));
    spoil(bytes, stage(c.stage), c.spoiled);
    const QString path = write(bytes);
    EXPECT_EQ(countBadBlocks(path, stage(c.stage)), c.spoiled);
    EXPECT_EQ(recogniseRecorderFile(path), c.format);
    EXPECT_EQ(formats::recogniseRecorderBytes(bytes), c.format);
  }
}

TEST_F(ProbeFile, UnopenableFileHasOnlyBadBlocks) {
  const QString path = dir_.filePath("missing.sai");
  // A file that cannot be opened counts every block bad, so no stage passes. A folder path reads
  // as bad too.
  for (const ProbeStage& s : probeStages()) EXPECT_EQ(countBadBlocks(path, s), static_cast<int>(s.blocks.size()));
  EXPECT_EQ(recogniseRecorderFile(path), std::nullopt);
  EXPECT_TRUE(IsBlockChecksumBad(dir_.path(), 0, 4));  // a folder
}

TEST_F(ProbeFile, BytesBeyondTheEndCountAsZero) {
  // Five bytes of an eight-byte block, summing to 0xFF; the missing three count as zero.
  std::vector<std::uint8_t> bytes(100, 0);
  bytes.insert(bytes.end(), {0x10, 0x20, 0x30, 0x40, 0x5F});
  const QString path = write(bytes);
  // The block at 100 passes whether it is taken as 8 or 5 bytes, since the zeros beyond the end
  // add nothing. From 101 the sum drops by 0x10 to 0xEF and fails.
  EXPECT_FALSE(IsBlockChecksumBad(path, 100, 8));
  EXPECT_FALSE(IsBlockChecksumBad(path, 100, 5));
  EXPECT_TRUE(IsBlockChecksumBad(path, 101, 8));
  EXPECT_TRUE(IsBlockChecksumBad(path, 1000, 8));  // wholly beyond the end: all zero
  // A zero length or a negative offset counts as bad.
  EXPECT_TRUE(IsBlockChecksumBad(path, 100, 0));
  EXPECT_TRUE(IsBlockChecksumBad(path, -5, 8));
}

TEST(SelectionRoute, ByExtensionAndSizeText) {
  struct Case {
    const char* name;
    const char* size;
    SelectionRoute route;
  };
  const SelectionRoute recognise{SelectionAction::Recognise, {}};
  const SelectionRoute none{};
  // Extensions match only in small letters and only in the last path item. .bin loads at 0 КБ and
  // 264 КБ. .zel loads at 24 КБ but goes to recognition at 264 КБ. .dmx loads, and .sai and .qir
  // go to recognition at the sizes tried. Any other size text, including one without a space
  // before КБ, routes nowhere.
  const Case cases[] = {
      {"a.bin", "0 КБ", {SelectionAction::Load, RecorderFormat::Bin140Win}},
      {"a.bin", "264 КБ", {SelectionAction::Load, RecorderFormat::Bin140Win}},
      {"a.zel", "24 КБ", {SelectionAction::Load, RecorderFormat::Bin140Win}},
      {"a.dmx", "12 КБ", {SelectionAction::Load, RecorderFormat::DmxFile}},
      {"a.sai", "1 КБ", recognise},
      {"a.qir", "", recognise},
      {"a.zel", "264 КБ", recognise},
      {"a.b.qir", "264 КБ", recognise},
      {"a.zel", "25 КБ", none},
      {"a.zel", "24КБ", none},
      {"a.BIN", "24 КБ", none},
      {"a.Zel", "264 КБ", none},
      {"a.bin.bak", "1 КБ", none},
      {"bin", "1 КБ", none},
      {"C:\\x.bin\\file", "0 КБ", none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.size);
    EXPECT_EQ(routeSelection(QString::fromUtf8(c.name), QString::fromUtf8(c.size)), c.route);
  }
}

TEST(SelectionRoute, ReaderDeviceFileByExactExtension) {
  // Only a final path item ending exactly in .zel, in small letters, counts.
  EXPECT_TRUE(isReaderDeviceFile("C:\\Files\\a.zel"));
  EXPECT_FALSE(isReaderDeviceFile("C:\\Files\\a.ZEL"));
  EXPECT_FALSE(isReaderDeviceFile("C:\\Files\\a.zel.bin"));
  EXPECT_FALSE(isReaderDeviceFile("C:\\x.zel\\file"));
}

}  // namespace
}  // namespace zel::app
