/*
 * Constructs the verdict table as a tree widget under the given parent.
 */
#include "app/verdict_table.h"

VerdictTable::VerdictTable(QWidget* parent) : QTreeWidget(parent) {}

void VerdictTable::setRows(const std::vector<zel::formats::VerdictRow>&) {}
