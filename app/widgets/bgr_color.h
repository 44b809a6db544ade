#pragma once

// Colours as the recorder tables and the window looks write them: 0xBBGGRR, red in the low byte.

#include <QColor>
#include <cstdint>

namespace zel::app {

constexpr QRgb rgbFromBgr(std::uint32_t bgr) {
  return qRgb(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

}  // namespace zel::app
