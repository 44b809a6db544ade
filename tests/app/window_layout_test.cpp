// The main window at its design size and at its least size: every part still shows what it is for.

#include <QHeaderView>
#include <QSplitter>
#include <QStyleOptionFrame>

#include "app/widgets/chart_widget.h"
#include "app/widgets/verdict_table.h"
#include "loader_fixture.h"

namespace {

using loader_test::SampleKind;

// The width in which `edit` shows its text.
int textRoom(const QLineEdit& edit) {
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.rect = edit.rect();
  option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
  const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
  return contents.width() - 2 * 2;  // Qt keeps two pixels on either side of the text
}

class WindowLayout : public loader_test::LoaderWindow {
 protected:
  void showAt(QSize size) {
    form().show();
    form().resize(size);
    QCoreApplication::processEvents();
  }

  void expectChartsReadable() {
    for (zel::app::ChartWidget* chart : form().Charts()) {
      SCOPED_TRACE(chart->objectName().toStdString());
      const QRectF plot = chart->plotArea();
      const auto ticks = chart->leftAxis().ticks();
      const double labelHeight = QFontMetricsF(chart->font()).height() * 0.9;
      // Three value labels fit the plot, and those drawn keep apart.
      EXPECT_GE(plot.height(), 3 * labelHeight);
      ASSERT_GE(ticks.size(), chart == form().Chart_RN ? 2u : 3u);  // the mode is 0 or 1: two ticks say all
      const double spacing =
          plot.height() * (ticks[1] - ticks[0]) / (chart->leftAxis().maximum - chart->leftAxis().minimum);
      EXPECT_GE(spacing, labelHeight);
      // The bottom labels and the whole title lie inside the chart.
      EXPECT_LE(plot.bottom() + labelHeight, chart->height());
      const QRectF title = chart->titleArea();
      EXPECT_GE(title.top(), 0);
      EXPECT_LE(title.right(), chart->width());
      EXPECT_GE(title.width(), QFontMetricsF(chart->font()).horizontalAdvance(chart->title()));
    }
  }

  void expectTableWhole() {
    zel::app::VerdictTable& table = *form().ListView_Ks;
    const QHeaderView& header = *table.header();
    ASSERT_GT(table.rowCount(), 0);
    int widest = table.nameColumnWidthFor(table.headerItem()->text(zel::app::VerdictTable::NameColumn));
    for (int row = 0; row < table.rowCount(); ++row)
      widest = std::max(widest, table.nameColumnWidthFor(table.rowName(row)));
    EXPECT_GE(header.sectionSize(zel::app::VerdictTable::NameColumn), widest);
    for (const int bank : {zel::app::VerdictTable::Bank0Column, zel::app::VerdictTable::Bank1Column}) {
      EXPECT_GT(header.sectionSize(bank), header.fontMetrics().horizontalAdvance(table.headerItem()->text(bank)));
    }
    // Every column lies in view: no heading is cut at the right edge.
    EXPECT_LE(header.length(), table.viewport()->width());
  }

  void expectFieldsShowTheirTexts() {
    const std::pair<QLineEdit*, QString> texts[] = {
        {form().Edit_O_ZN, QStringLiteral("156310634")},
        {form().Edit_CO_Org, QStringLiteral("ООО \"Сервисная организация\"")},
        {form().Edit_CO_DataSchit, QStringLiteral("18.10.2026 17:43")},
        {form().Edit_CO_DateUd, QStringLiteral("31.12.2027")},
        {form().Edit_K_God, QStringLiteral("2015")},
    };
    for (const auto& [edit, text] : texts) {
      EXPECT_GE(textRoom(*edit), edit->fontMetrics().horizontalAdvance(text)) << edit->objectName().toStdString();
    }
  }
};

TEST_F(WindowLayout, DesignSizeAndLeastSizeKeepChartsTableAndFieldsReadable) {
  load(SampleKind::Dmx160B);
  form().Panel_Info->setEnabled(false);
  struct Case {
    const char* name;
    QSize size;
  };
  const Case cases[] = {{"design size", QSize(1100, 561)}, {"least size", QSize(1, 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    showAt(c.size);
    if (c.size == QSize(1, 1)) {
      EXPECT_EQ(form().size(), form().minimumSize());
      EXPECT_LE(form().minimumSize().width(), 1100);
      EXPECT_LE(form().minimumSize().height(), 561);
    }
    expectChartsReadable();
    expectTableWhole();
    expectFieldsShowTheirTexts();
  }
}

TEST_F(WindowLayout, BrowserColumnCanBeWidenedAndKeepsItsWidthAsTheWindowGrows) {
  showAt(QSize(1400, 700));
  const int least = form().Panel_Browser->width();
  EXPECT_GE(least, 220);
  form().Splitter_Work->setSizes({least + 180, form().Splitter_Work->width() - least - 180});
  EXPECT_EQ(form().Panel_Browser->width(), least + 180);
  showAt(QSize(1600, 1000));
  EXPECT_EQ(form().Panel_Browser->width(), least + 180);
}

}  // namespace
