#pragma once

// The main window in a temporary program folder, and recorder files from the sample generator loaded into
// it the way the program does: the view cleared, the selector set, the file loaded.

#include <QLabel>
#include <QLineEdit>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/widgets/badge_shape.h"
#include "formats/memory_maps.h"
#include "formats/recorder_file.h"
#include "main_window_fixture.h"
#include "tools/samplegen/sample_files.h"

namespace zel::formats {
inline void PrintTo(LimiterType type, std::ostream* out) { *out << limiterTypeText(type); }
}  // namespace zel::formats

namespace loader_test {

using zel::formats::LimiterType;
using zel::tools::SampleKind;

inline int selectorOf(SampleKind kind) { return static_cast<int>(*zel::tools::sampleKindInfo(kind).layout); }

// The file of `kind` holding `image` (its identity included), written as the generator writes it.
inline std::vector<std::uint8_t> fileOf(SampleKind kind, const zel::tools::SampleImage& image) {
  const auto& info = zel::tools::sampleKindInfo(kind);
  return zel::formats::writeRecorderFile(*info.layout, image.bytes,
                                         zel::tools::passportLines(info.type, image.identity, image.bytes));
}

// Texts stored in a file, as Windows-1251 bytes at `offset`.
inline void putText(std::vector<std::uint8_t>& file, std::size_t offset, std::size_t width, const char* utf8) {
  const QByteArray bytes = zel::platform::toAnsi(QString::fromUtf8(utf8));
  for (std::size_t i = 0; i < width; ++i) file.at(offset + i) = i < std::size_t(bytes.size()) ? bytes[qsizetype(i)] : 0;
}

class LoaderWindow : public ProgramFolder {
 protected:
  void SetUp() override {
    ProgramFolder::SetUp();
    makeWindow();
  }

  TForm_LMX_Main& form() { return *window; }

  // Writes `bytes` into the program folder and returns the file's path.
  QString put(const std::vector<std::uint8_t>& bytes, const QString& name = QStringLiteral("file.bin")) {
    writeFile(name, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    return file(name);
  }

  // What the selection handler does: clear the view, set the selector, load.
  void load(int selector, const std::vector<std::uint8_t>& bytes) {
    const QString path = put(bytes);
    form().ClearView();
    form().RecorderFormat() = selector;
    form().LoadRecorderFile(path);
  }
  void load(SampleKind kind, const std::vector<std::uint8_t>& bytes) { load(selectorOf(kind), bytes); }
  zel::tools::SampleFile load(SampleKind kind, const zel::tools::FileDamage& damage = {}, std::uint32_t seed = 3) {
    auto sample = zel::tools::makeSampleFile(kind, seed, damage);
    load(kind, sample.bytes);
    return sample;
  }

  QString editText(const char* name) {
    const auto* edit = form().findChild<QLineEdit*>(QLatin1String(name));
    return edit ? edit->text() : QStringLiteral("<no edit %1>").arg(QLatin1String(name));
  }

  // The badges that are lit, by label name.
  std::vector<std::string> litBadges() {
    std::vector<std::string> lit;
    for (const char* name : {"Label_140K", "Label_140M", "Label_160B", "Label_160M", "Label_160C"}) {
      const auto* label = form().findChild<QLabel*>(QLatin1String(name));
      if (label->palette().color(QPalette::WindowText).rgb() == qRgb(255, 128, 0)) lit.emplace_back(name);
    }
    return lit;
  }

  const zel::formats::ChartData& chart(zel::formats::ChartId id) {
    return form().Charts()[static_cast<std::size_t>(id)]->data();
  }
};

}  // namespace loader_test
