#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "formats/integrity_model.h"

// A chart of the records of a memory image: a line whose segments take the colour of the point they end
// at, red circles on bad records, a bottom axis ranged by hand or automatic, a left axis that fits the data
// and a picture behind the plot that tells what the chart shows.
class ChartWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ChartWidget(QWidget* parent = nullptr);

  void setData(const zel::formats::ChartData& data);
  const zel::formats::ChartData& data() const { return data_; }

  void setTitle(const QString& title);
  void setBackground(const QPixmap& picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  zel::formats::ChartData data_;
  QString title_;
  QPixmap background_;
};
