#pragma once

// Plays a sound file asynchronously with the desktop's sound player. Without a player, an audio device
// or the file, nothing sounds and nothing is reported.

#include <QString>

namespace zel::platform {

void playSoundAsync(const QString& wavPath);

}  // namespace zel::platform
