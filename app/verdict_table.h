#pragma once

#include <QTreeWidget>
#include <vector>

#include "formats/integrity_model.h"

// The verdict table: one row per block group or record area, grouped into long-term and operative
// memory, with a verdict icon per bank.
class VerdictTable : public QTreeWidget {
  Q_OBJECT
 public:
  explicit VerdictTable(QWidget* parent = nullptr);

  // Shows `rows`; rows keep their index in build order.
  void setRows(const std::vector<zel::formats::VerdictRow>& rows);
};
