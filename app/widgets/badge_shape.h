#pragma once

// The type badges: a rounded rectangle with a brush and a pen colour and a label over it. While the badge
// or its label has the keyboard focus, a dashed ring inside its edge shows it.

#include <QColor>
#include <QWidget>
#include <cstdint>

class QLabel;

namespace zel::app {

class BadgeShape : public QWidget {
  Q_OBJECT
 public:
  explicit BadgeShape(QWidget* parent = nullptr);

  QColor brushColor() const { return brush_; }
  QColor penColor() const { return pen_; }
  void setColors(QColor brush, QColor pen);
  // Whether the badge or a widget on it has the keyboard focus.
  bool showsFocus() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor brush_;
  QColor pen_;
};

struct BadgeLook {
  std::uint32_t font;  // 0xBBGGRR
  std::uint32_t brush;
  std::uint32_t pen;
};
inline constexpr BadgeLook kBadgeGrey{0xC0C0C0, 0x808080, 0xC0C0C0};  // nothing of this type
inline constexpr BadgeLook kBadgeLit{0x0080FF, 0xFFFFFF, 0x000000};   // the type that is loaded or marked

void applyBadgeLook(BadgeShape& shape, QLabel& label, const BadgeLook& look);

// "Arial Black", bold; a heavy sans-serif face where that font is missing.
void setArialBlackFont(QLabel& label, int pointSize);

}  // namespace zel::app
