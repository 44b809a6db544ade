#include "app/logic/recognition.h"

#include <QFile>

#include <algorithm>
#include <vector>

#include "formats/byte_view.h"
#include "formats/checksum.h"
#include "platform/regular_file.h"

namespace zel::app {

namespace {

using formats::RecorderFormat;

QString extensionOf(const QString& fileName) {
  const QString name = fileName.mid(fileName.lastIndexOf(u'\\') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot);
}

}  // namespace

bool IsBlockChecksumBad(const QString& nativePath, std::int32_t offset, std::int32_t length) {
  if (offset < 0 || length <= 0) return true;
  QFile file(nativePath);
  if (!platform::openRegularFile(file)) return true;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(length), 0);  // what lies beyond the end stays zero
  if (file.seek(offset)) file.read(reinterpret_cast<char*>(block.data()), length);
  return !formats::blockChecksumGood(block);
}

bool isBlockChecksumBad(std::span<const std::uint8_t> file, std::int32_t offset, std::int32_t length) {
  return offset < 0 || !formats::ByteView(file).blockChecksumGood(offset, length);
}

namespace {

template <typename BlockBad>
int badBlocks(const formats::ProbeStage& stage, BlockBad blockBad) {
  int bad = 0;
  for (const formats::ProbeBlock& b : stage.blocks) {
    if (blockBad(b.offset, b.length)) ++bad;
  }
  return bad;
}

template <typename BlockBad>
std::optional<formats::RecorderFormat> firstPassingStage(BlockBad blockBad) {
  for (const formats::ProbeStage& stage : formats::probeStages()) {
    if (badBlocks(stage, blockBad) < stage.badLimit) return stage.format;
  }
  return std::nullopt;
}

}  // namespace

int countBadBlocks(const QString& nativePath, const formats::ProbeStage& stage) {
  return badBlocks(
      stage, [&](std::int32_t offset, std::int32_t length) { return IsBlockChecksumBad(nativePath, offset, length); });
}

std::optional<formats::RecorderFormat> recogniseRecorderFile(const QString& nativePath) {
  return firstPassingStage(
      [&](std::int32_t offset, std::int32_t length) { return IsBlockChecksumBad(nativePath, offset, length); });
}

std::optional<formats::RecorderFormat> recogniseRecorderBytes(std::span<const std::uint8_t> file) {
  return firstPassingStage(
      [&](std::int32_t offset, std::int32_t length) { return isBlockChecksumBad(file, offset, length); });
}

SelectionRoute routeSelection(const QString& fileName, const QString& sizeText) {
  const QString ext = extensionOf(fileName);
  const bool zel = ext == u".zel";
  if (ext == u".bin" || (zel && sizeText == u"24 КБ")) return {SelectionAction::Load, RecorderFormat::Bin140Win};
  if (ext == u".dmx") return {SelectionAction::Load, RecorderFormat::DmxFile};
  if (ext == u".sai" || ext == u".qir" || (zel && sizeText == u"264 КБ")) return {SelectionAction::Recognise, {}};
  return {};
}

bool isReaderDeviceFile(const QString& fileName) { return extensionOf(fileName) == u".zel"; }

}  // namespace zel::app
