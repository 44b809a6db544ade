#include "app/logic/recognition.h"

#include <QFile>

#include <vector>

#include "formats/checksum.h"

namespace zel::app {

namespace {

// clang-format off
// ONK-160М: absolute offsets.
constexpr std::array<ProbeBlock, 14> kProbe160M{{
    {0, 26},   {184, 26},  // identification
    {26, 5},   {210, 5},   // characteristic number 1
    {32, 5},   {216, 5},   // characteristic number 2
    {38, 46},  {222, 46},  // loading cycles 1
    {84, 46},  {268, 46},  // loading cycles 2
    {130, 33}, {314, 33},  // mechanism working time
    {164, 4},  {348, 4},   // engine hours
}};

// ONK-160Б: absolute offsets.
constexpr std::array<ProbeBlock, 12> kProbe160B{{
    {0, 44},   {176, 44},  // identification
    {44, 5},   {220, 5},   // characteristic number
    {49, 43},  {225, 43},  // loading cycles
    {92, 43},  {268, 43},  // working cycles
    {135, 21}, {311, 21},  // mechanism working time
    {156, 4},  {332, 4},   // engine hours
}};

// ONK-160С: offsets relative to 232320.
constexpr std::array<ProbeBlock, 14> kProbe160C{{
    {0, 94},   {332, 94},   // limiter identification
    {94, 104}, {426, 104},  // crane identification
    {198, 5},  {530, 5},    // characteristic number
    {203, 50}, {535, 50},   // loading cycles
    {253, 46}, {585, 46},   // working cycles
    {299, 17}, {631, 17},   // mechanism working time
    {316, 4},  {648, 4},    // engine hours
}};

// ONK-140М: offsets relative to 264000, one copy of each block.
constexpr std::array<ProbeBlock, 5> kProbe140M{{
    {0, 4},    // installation date
    {4, 7},    // crane operating time
    {11, 21},  // working cycles
    {32, 12},  // entered limits
    {66, 50},  // additional information
}};
// clang-format on

constexpr std::array<ProbeStage, 4> kStages{{
    {u"ОНК-160М", kSelectorQir160M, 7, 0, kProbe160M},
    {u"ОНК-160Б", kSelectorQir160B, 6, 0, kProbe160B},
    {u"ОНК-160С", kSelectorSai160C, 7, 232320, kProbe160C},
    {u"ОНК-140М", kSelectorSai140M, 1, 264000, kProbe140M},
}};

QString extensionOf(const QString& fileName) {
  const QString name = fileName.mid(fileName.lastIndexOf(u'\\') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot);
}

}  // namespace

const std::array<ProbeStage, 4>& probeStages() { return kStages; }

bool IsBlockChecksumBad(const QString& nativePath, std::int32_t offset, std::int32_t length) {
  if (offset < 0 || length <= 0) return true;
  QFile file(nativePath);
  if (!file.open(QIODevice::ReadOnly)) return true;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(length),
                                  0);  // what lies beyond the end stays zero
  if (file.seek(offset)) file.read(reinterpret_cast<char*>(block.data()), length);
  return !formats::blockChecksumGood(block);
}

int countBadBlocks(const QString& nativePath, const ProbeStage& stage) {
  int bad = 0;
  for (const ProbeBlock& b : stage.blocks) {
    if (IsBlockChecksumBad(nativePath, stage.base + b.offset, b.length)) ++bad;
  }
  return bad;
}

std::optional<int> recogniseRecorderFile(const QString& nativePath) {
  for (const ProbeStage& stage : kStages) {
    if (countBadBlocks(nativePath, stage) < stage.badLimit) return stage.selector;
  }
  return std::nullopt;
}

SelectionRoute routeSelection(const QString& fileName, const QString& sizeText) {
  const QString ext = extensionOf(fileName);
  const bool zel = ext == u".zel";
  if (ext == u".bin" || (zel && sizeText == u"24 КБ")) return {SelectionAction::Load, kSelectorBin140Win};
  if (ext == u".dmx") return {SelectionAction::Load, kSelectorDmx};
  if (ext == u".sai" || ext == u".qir" || (zel && sizeText == u"264 КБ")) return {SelectionAction::Recognise, 0};
  return {};
}

bool isReaderDeviceFile(const QString& fileName) { return extensionOf(fileName) == u".zel"; }

}  // namespace zel::app
