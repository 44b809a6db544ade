/*
 * Routes a selected file to a recorder format by its extension and listed size, and checks one
 * block of a file on disk against the block checksum.
 */
#include "app/logic/recognition.h"

#include <QFile>

#include <vector>

#include "formats/checksum.h"
#include "platform/regular_file.h"

namespace zel::app {

namespace {

using formats::RecorderFormat;

QString extensionOf(const QString& fileName) {
  // Only the text after the last backslash is searched, so a dot in a folder name such as
  // "C:\a.b\rec" gives no extension.
  const QString name = fileName.mid(fileName.lastIndexOf(u'\\') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot);
}

}  // namespace

bool IsBlockChecksumBad(const QString& nativePath, std::int32_t offset, std::int32_t length) {
  // A negative offset or an empty block counts as bad without opening the file.
  if (offset < 0 || length <= 0) return true;
  QFile file(nativePath);
  if (!platform::openRegularFile(file)) return true;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(length), 0);  // what lies beyond the end stays zero
  // When the seek fails, the all-zero block is checked.
  if (file.seek(offset)) file.read(reinterpret_cast<char*>(block.data()), length);
  return !formats::blockChecksumGood(block);
}

SelectionRoute routeSelection(const QString& fileName, const QString& sizeText) {
  const QString ext = extensionOf(fileName);
  const bool zel = ext == u".zel";
  // A ".zel" file is routed by its listed size: "24 КБ" loads as Bin140Win, "264 КБ" is probed,
  // and any other size gives no route.
  if (ext == u".bin" || (zel && sizeText == u"24 КБ")) return {SelectionAction::Load, RecorderFormat::Bin140Win};
  if (ext == u".dmx") return {SelectionAction::Load, RecorderFormat::DmxFile};
  if (ext == u".sai" || ext == u".qir" || (zel && sizeText == u"264 КБ")) return {SelectionAction::Recognise, {}};
  return {};
}

bool isReaderDeviceFile(const QString& fileName) { return extensionOf(fileName) == u".zel"; }

}  // namespace zel::app
