// The main window at its design size and at its least size: every part still shows what it is for.

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSplitter>
#include <QStyleOptionFrame>
#include <QTest>

#include "app/widgets/chart_widget.h"
#include "app/widgets/verdict_table.h"
#include "loader_fixture.h"

namespace {

using loader_test::SampleKind;

// The width in which `edit` shows its text.
int textRoom(const QLineEdit& edit) {
  // The option is filled from the edit's own state and rectangle, so the style reports the
  // contents area for this edit's frame width.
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
    // Pending layout work runs here, so any geometry read afterwards reflects the new size.
    QCoreApplication::processEvents();
  }

  // Every plot at least 66 pixels high; every axis with data shows three labelled ticks whose labels keep
  // apart; the bottom labels and the whole title lie inside the chart.
  void expectChartsReadable() {
    for (zel::app::ChartWidget* chart : form().Charts()) {
      SCOPED_TRACE(chart->objectName().toStdString());
      const QRectF plot = chart->plotArea();
      EXPECT_GE(plot.height(), 66);
      const QFontMetricsF labels(chart->font());
      // A label counts as 90% of the font's line height, so neighbouring labels may overlap by up
      // to a tenth before a check fails.
      const double labelHeight = labels.height() * 0.9;
      // Axis checks run only for charts with a line; an empty chart has no data range to tick.
      if (!chart->data().line.empty()) {
        const zel::app::AxisScale left = chart->leftAxis();
        ASSERT_GE(left.ticks().size(), 3u);
        // The space between ticks is the plot height times step over span; for example, a 66-pixel
        // plot from 0 to 100 with step 50 gives 33 pixels, which must hold one label.
        EXPECT_GE(plot.height() * left.step / (left.maximum - left.minimum), labelHeight);
        const zel::app::AxisScale bottom = chart->bottomAxis();
        ASSERT_GE(bottom.ticks().size(), 3u);
        // The label of the last tick is taken as the widest one, and 90% of its advance must fit
        // between two ticks.
        const double widest = labels.horizontalAdvance(bottom.label(bottom.ticks().back())) * 0.9;
        EXPECT_GT(plot.width() * bottom.step / (bottom.maximum - bottom.minimum), widest);
      }
      // The bottom labels sit under the plot, so its bottom edge plus one label height must stay
      // within the widget.
      EXPECT_LE(plot.bottom() + labelHeight, chart->height());
      const QRectF title = chart->titleArea();
      EXPECT_GE(title.top(), 0);
      EXPECT_LE(title.bottom(), plot.top());
      EXPECT_LE(title.right(), chart->width());
      // The title area must be at least as wide as the full title text at the chart's font.
      EXPECT_GE(title.width(), QFontMetricsF(chart->font()).horizontalAdvance(chart->title()));
    }
  }

  // Row names and counts whole; the name heading whole in its two lines; every column in view.
  void expectTableWhole() {
    zel::app::VerdictTable& table = *form().ListView_Ks;
    const QHeaderView& header = *table.header();
    ASSERT_GT(table.rowCount(), 0);
    int widest = 0;
    // Each row name's required width comes from the table itself, so this check follows the
    // table's own padding rules.
    for (int row = 0; row < table.rowCount(); ++row)
      widest = std::max(widest, table.nameColumnWidthFor(table.rowName(row)));
    EXPECT_GE(header.sectionSize(zel::app::VerdictTable::NameColumn), widest);
    const QString heading = table.headerItem()->text(zel::app::VerdictTable::NameColumn);
    // The heading is wrapped in the section width less 8 pixels, with a height of 1000 so the
    // height never limits it; the wrapped lines must then fit the header.
    const QRect wrapped = header.fontMetrics().boundingRect(
        QRect(0, 0, header.sectionSize(zel::app::VerdictTable::NameColumn) - 8, 1000), Qt::TextWordWrap, heading);
    EXPECT_LE(wrapped.height(), header.height());
    for (const int bank : {zel::app::VerdictTable::Bank0Column, zel::app::VerdictTable::Bank1Column}) {
      EXPECT_GT(header.sectionSize(bank), header.fontMetrics().horizontalAdvance(table.headerItem()->text(bank)));
      for (int row = 0; row < table.rowCount(); ++row) {
        // cellText takes the bank column index less two; each count must be narrower than its
        // section.
        EXPECT_GT(header.sectionSize(bank), table.fontMetrics().horizontalAdvance(table.cellText(row, bank - 2)));
      }
    }
    // The total length of all sections must fit the viewport, so no column is pushed out of view.
    EXPECT_LE(header.length(), table.viewport()->width());
  }

  void expectFieldsShowTheirTexts() {
    // These are sample texts each field must be wide enough to show; only widths are compared, and
    // the fields' actual contents are not changed.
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
  struct Size {
    const char* name;
    QSize size;
  };
  // A 1x1 request is below any minimum, so the window lands on its minimum size, which in turn
  // must not exceed the design size.
  const Size sizes[] = {{"design size", QSize(1100, 561)}, {"least size", QSize(1, 1)}};
  // One chart, two charts, three charts; a type's own file and a DORMEX file.
  for (const SampleKind kind : {SampleKind::Bin140Win, SampleKind::Dmx160M, SampleKind::Sai160C, SampleKind::Dmx160B}) {
    SCOPED_TRACE(zel::tools::sampleKindInfo(kind).extension);
    load(kind);
    form().Panel_Info->setEnabled(false);
    for (const Size& s : sizes) {
      SCOPED_TRACE(s.name);
      showAt(s.size);
      if (s.size == QSize(1, 1)) {
        EXPECT_EQ(form().size(), form().minimumSize());
        EXPECT_LE(form().minimumSize().width(), 1100);
        EXPECT_LE(form().minimumSize().height(), 561);
      }
      expectChartsReadable();
      expectTableWhole();
      expectFieldsShowTheirTexts();
    }
  }
}

TEST_F(WindowLayout, ChartsStandOneAboveTheOtherWhereTheHeightAllows) {
  load(SampleKind::Sai160C);
  const auto charts = form().Charts();
  showAt(QSize(1600, 1000));
  // At 1600x1000 every chart shares the first one's x and starts below the bottom of the chart
  // before it.
  for (std::size_t i = 1; i < charts.size(); ++i) {
    EXPECT_EQ(charts[i]->x(), charts[0]->x());
    EXPECT_GT(charts[i]->y(), charts[i - 1]->geometry().bottom());
  }
  // Low: the load chart across the width, the other two side by side below it.
  showAt(QSize(1100, 561));
  // At the design size the second and third charts share a row below the first, the third to the
  // right of the second.
  EXPECT_EQ(charts[1]->y(), charts[2]->y());
  EXPECT_GT(charts[1]->y(), charts[0]->geometry().bottom());
  EXPECT_GT(charts[2]->x(), charts[1]->geometry().right());
  // The first chart spans at least the combined width of the two charts below it.
  EXPECT_GE(charts[0]->width(), charts[1]->width() + charts[2]->width());
}

TEST_F(WindowLayout, CutIdentificationTextsShowWholeInTheirTooltips) {
  load(SampleKind::Sai160C);
  showAt(QSize(1100, 561));
  const QString longName = QStringLiteral("ООО «Диагностика подъёмных машин и механизмов»");
  for (QLineEdit* edit : {form().Edit_K_Izg, form().Edit_K_Vlad, form().Edit_CO_Org}) {
    SCOPED_TRACE(edit->objectName().toStdString());
    edit->setText(longName);
    // The long name must really overflow the text room, otherwise the tooltip check below would
    // prove nothing.
    EXPECT_GT(edit->fontMetrics().horizontalAdvance(longName), textRoom(*edit));
    EXPECT_EQ(edit->toolTip(), longName);
    edit->setText(QStringLiteral("АО «Кран»"));
    // A text that fits clears the tooltip set for the longer one.
    EXPECT_EQ(edit->toolTip(), QString());
  }
  // The same text in a wider window fits, and the tooltip goes.
  form().Edit_K_Izg->setText(QStringLiteral("ЗАО «Краностроитель»"));
  // At the design size this text is cut, so the edit carries it as its tooltip; after only a
  // resize, the tooltip is gone.
  EXPECT_EQ(form().Edit_K_Izg->toolTip(), QStringLiteral("ЗАО «Краностроитель»"));
  showAt(QSize(1600, 1000));
  EXPECT_EQ(form().Edit_K_Izg->toolTip(), QString());
}

TEST_F(WindowLayout, AssistiveToolsNameTheListsAndTheCharts) {
  load(SampleKind::Sai160C);
  showAt(QSize(1100, 561));
  const std::pair<QWidget*, QString> named[] = {
      {form().ListView_FileList, QStringLiteral("Список файлов")},
      {form().ListView_FileList->currentView(), QStringLiteral("Список файлов")},
      {form().ListView_Ks, QStringLiteral("Анализ целостности информации")},
      {form().Chart_M, QStringLiteral("Загрузка крана, %")},
      {form().Chart_ERR, QStringLiteral("Ошибки, код")},
      {form().Chart_RN, QStringLiteral("Режим, настр./раб.")},
  };
  for (const auto& [widget, name] : named) {
    // The assertion stops the test before a null interface would be dereferenced.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(access, nullptr) << widget->objectName().toStdString();
    EXPECT_EQ(access->text(QAccessible::Name), name) << widget->objectName().toStdString();
  }
}

TEST_F(WindowLayout, VerdictTableShowsWhereTheFocusIs) {
  load(SampleKind::Sai160C);
  showAt(QSize(1100, 561));
  form().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
  // Focus starts on the Save button with the tab reason, so the Tab walk below follows the
  // window's tab chain.
  form().SpeedButton_Save->setFocus(Qt::TabFocusReason);
  zel::app::VerdictTable& table = *form().ListView_Ks;
  const QImage before = table.grab().toImage();
  // At most 40 Tab presses are made, so a tab chain that never reaches the table ends the loop and
  // fails the assertion below.
  for (int tab = 0; tab < 40 && QApplication::focusWidget() != &table; ++tab)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), &table);
  const QImage after = table.grab().toImage();
  // Equal sizes are required so the pixel comparisons below line up.
  ASSERT_EQ(after.size(), before.size());

  // A frame of dark dashes along the edge, as the command buttons and the logo show theirs; the rows
  // inside stay where they were.
  const int edge = 2;
  // Everything at least 2 pixels inside the edge must be identical before and after the table
  // gains focus.
  const QRect inside = table.rect().adjusted(edge, edge, -edge, -edge);
  EXPECT_EQ(after.copy(inside), before.copy(inside));
  int dark = 0;
  int light = 0;
  // Along the bottom row every pixel was lighter than mid-grey before focus; afterwards more than
  // a quarter must be dark and more than a quarter light, which is what a dashed line gives.
  for (int x = edge; x < after.width() - edge; ++x) {
    const int grey = qGray(after.pixel(x, after.height() - 1));
    dark += grey < 0x40 ? 1 : 0;
    light += grey > 0xC0 ? 1 : 0;
    EXPECT_GT(qGray(before.pixel(x, before.height() - 1)), 0x80) << x;
  }
  EXPECT_GT(dark, after.width() / 4);
  EXPECT_GT(light, after.width() / 4);
}

TEST_F(WindowLayout, BrowserColumnCanBeWidenedAndKeepsItsWidthAsTheWindowGrows) {
  showAt(QSize(1400, 700));
  const int least = form().Panel_Browser->width();
  EXPECT_GE(least, 220);
  // The splitter moves 180 pixels from the work side to the browser column.
  form().Splitter_Work->setSizes({least + 180, form().Splitter_Work->width() - least - 180});
  EXPECT_EQ(form().Panel_Browser->width(), least + 180);
  // When the window grows, the extra space goes to the other side of the splitter and the browser
  // column keeps its width.
  showAt(QSize(1600, 1000));
  EXPECT_EQ(form().Panel_Browser->width(), least + 180);
}

}  // namespace
