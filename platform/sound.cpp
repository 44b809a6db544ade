#include "platform/sound.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace zel::platform {

void playSoundAsync(const QString& wavPath) {
  if (!QFileInfo::exists(wavPath)) return;
  // PipeWire, PulseAudio, then ALSA: the first player the desktop has. A player without a device ends
  // on its own; its output goes nowhere.
  for (const char* player : {"pw-play", "paplay", "aplay"}) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(player));
    if (program.isEmpty()) continue;
    QProcess process;
    process.setProgram(program);
    process.setArguments({wavPath});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.startDetached();
    return;
  }
}

}  // namespace zel::platform
