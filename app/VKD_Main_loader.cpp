// Loading a recorder file into the main window, and the integrity checks that fill its verdict table and
// charts. The work on the bytes is done by the formats library; this file puts the results on the window.

#include <QFile>
#include <algorithm>
#include <array>
#include <utility>

#include "app/VKD_Main.h"
#include "formats/integrity.h"
#include "formats/recorder_load.h"
#include "platform/drives.h"
#include "platform/regular_file.h"

namespace {

using zel::formats::IdentificationItem;
using zel::formats::LimiterType;

// What each limiter type lights and runs, in the order of LimiterType.
struct TypeView {
  LimiterType type;
  LimiterBadge badge;
  void (TForm_LMX_Main::*check)();
};
constexpr std::array<TypeView, zel::formats::kLimiterTypeCount> kTypeViews{{
    {LimiterType::Onk140, LimiterBadge::K140, &TForm_LMX_Main::CheckIntegrity140},
    {LimiterType::Onk140M, LimiterBadge::M140, &TForm_LMX_Main::CheckIntegrity140M},
    {LimiterType::Onk160C, LimiterBadge::C160, &TForm_LMX_Main::CheckIntegrity160C},
    {LimiterType::Onk160M, LimiterBadge::M160, &TForm_LMX_Main::CheckIntegrity160M},
    {LimiterType::Onk160B, LimiterBadge::B160, &TForm_LMX_Main::CheckIntegrity160B},
}};

constexpr bool typeViewsInOrder() {
  for (std::size_t i = 0; i < kTypeViews.size(); ++i) {
    if (kTypeViews[i].type != static_cast<LimiterType>(i)) return false;
  }
  return true;
}
static_assert(typeViewsInOrder());

const TypeView& viewOf(LimiterType type) { return kTypeViews.at(static_cast<std::size_t>(type)); }

// Sets each item's text whole into its edit; the edits' typing limits do not cut what the program sets.
// An edit shows the last of the texts given for it, and an edit that already shows it is left alone: the
// ONK-160 checks and the loader give some texts twice. (Setting a line edit's text lays it out anew.)
void showItems(TForm_LMX_Main& form, const std::vector<IdentificationItem>& items) {
  for (auto item = items.begin(); item != items.end(); ++item) {
    const auto sameLine = [&](const IdentificationItem& other) { return other.line == item->line; };
    if (std::any_of(item + 1, items.end(), sameLine)) continue;
    const QString text = QString::fromStdString(item->text);
    QLineEdit* const edit = form.IdentificationEdit(item->line);
    if (edit == nullptr || edit->text() == text) continue;
    edit->setText(text);
    edit->setCursorPosition(0);  // a text longer than the edit shows from its first character
  }
}

void runIntegrityCheck(TForm_LMX_Main& form, LimiterType type) {
  const std::vector<std::uint8_t>& image = type == LimiterType::Onk140 ? form.Image140 : form.Image;
  const auto identification = zel::formats::checkIntegrity(type, image, form.BytesRead, form.Integrity);
  form.ShowIntegrity();
  if (identification) showItems(form, zel::formats::identificationItems(*identification));
}

std::span<const std::uint8_t> bytesOf(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// The file at `path` loaded as the format `selector` names; refused when it cannot be opened or is no
// regular file.
zel::formats::RecorderLoad readForLoad(const QString& path, int selector, const zel::formats::ImageBuffers& buffers) {
  QFile file(zel::platform::nativeFilePath(path));
  if (!zel::platform::openRegularFile(file)) {
    zel::formats::RecorderLoad refused;
    refused.refused = true;
    return refused;
  }
  const QByteArray head = file.read(static_cast<qint64>(zel::formats::loaderReadLimit()));
  return zel::formats::loadRecorderBytes(selector, bytesOf(head), static_cast<std::uint64_t>(file.size()), buffers);
}

}  // namespace

void TForm_LMX_Main::LoadRecorderFile(const QString& path) {
  TypeName.clear();
  const zel::formats::RecorderLoad load = readForLoad(path, RecorderFormat(), {Image140, Image});
  if (load.refused) {
    BusyFlag = 0;
    SetStatusImage(kStatusError);
    Label_Status->setText(QStringLiteral("Ошибка открытия файла!"));
    return;
  }

  TypeName = QString::fromStdString(load.typeName);
  if (load.itemsBeforeCheck) showItems(*this, load.items);
  if (load.checkedType) {
    const TypeView& view = viewOf(*load.checkedType);
    SetBadgeLook(view.badge, true);
    BytesRead = 0;
    (this->*view.check)();
    BytesRead = load.bytesRead;
    (this->*view.check)();
  }
  if (!load.itemsBeforeCheck) showItems(*this, load.items);
}

void TForm_LMX_Main::CheckIntegrity140() { runIntegrityCheck(*this, LimiterType::Onk140); }
void TForm_LMX_Main::CheckIntegrity140M() { runIntegrityCheck(*this, LimiterType::Onk140M); }
void TForm_LMX_Main::CheckIntegrity160C() { runIntegrityCheck(*this, LimiterType::Onk160C); }
void TForm_LMX_Main::CheckIntegrity160M() { runIntegrityCheck(*this, LimiterType::Onk160M); }
void TForm_LMX_Main::CheckIntegrity160B() { runIntegrityCheck(*this, LimiterType::Onk160B); }

void TForm_LMX_Main::ShowIntegrity() {
  ListView_Ks->setRows(Integrity.rows);
  const auto charts = Charts();
  for (std::size_t i = 0; i < charts.size(); ++i) charts[i]->setData(Integrity.charts[i]);
}
