#pragma once

#include <QLayout>
#include <QList>

// The charts of the main window: one above the other where the height gives each of them a roomy plot,
// otherwise the first across the whole width above the others side by side, so that every plot stays
// readable in a low window.
namespace zel::app {

class ChartsLayout : public QLayout {
  Q_OBJECT
 public:
  explicit ChartsLayout(QWidget* parent = nullptr);
  ~ChartsLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

  // Whether the last arrangement stacked the charts one above the other.
  bool stacked() const { return stacked_; }

 private:
  bool fitsStacked(const QRect& rect) const;

  QList<QLayoutItem*> items_;
  bool stacked_ = false;
};

}  // namespace zel::app
