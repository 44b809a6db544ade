// Repaint of a chart of 11,000 coloured records against drawing the same points as one single-colour
// polyline into an image of the same size, measured in the same run. Prints the ratios at the end.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <string>

#include "app/widgets/bgr_color.h"
#include "app/widgets/chart_paths.h"
#include "app/widgets/chart_widget.h"
#include "bench/median_reporter.h"

namespace {

using zel::formats::ChartData;
using zel::formats::kGreen;
using zel::formats::kRed;

constexpr int kRecords = 11000;
const QSize kSize(900, 250);

// Loads of a working crane: mostly green, with bursts of overload in red; a few bad records.
ChartData realisticData() {
  ChartData data;
  data.axis = {false, 0, kRecords};
  unsigned seed = 12345;
  double load = 40;
  for (int i = 0; i < kRecords; ++i) {
    seed = seed * 1103515245u + 12345u;
    load += static_cast<double>((seed >> 16) % 13) - 6.0 + ((i % 900) > 840 ? 5.0 : 0.0);
    if (load < 0) load = 0;
    if (load > 125) load = 70;
    const int value = static_cast<int>(load);
    data.line.push_back({double(i), double(value), value > 100 ? kRed : kGreen});
    if ((seed >> 8) % 500 == 0) data.errors.push_back({double(i), double(value), kRed});
  }
  return data;
}

// The worst case for colour runs: the colour changes every other point.
ChartData alternatingData() {
  ChartData data = realisticData();
  for (std::size_t i = 0; i < data.line.size(); ++i) data.line[i].color = (i / 2) % 2 ? kRed : kGreen;
  return data;
}

void drawBaseline(benchmark::State& state) {
  const ChartData data = realisticData();
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  const zel::app::PlotMapping mapping{QRectF(40, 24, kSize.width() - 60, kSize.height() - 50),
                                      zel::app::fixedScale(0, kRecords, 10, true),
                                      zel::app::fittedScale(0, 125, 8, true)};
  QPolygonF polyline;
  for (const auto& p : data.line) polyline.append(mapping.map(p.x, p.y));
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(zel::app::rgbFromBgr(kGreen)), zel::app::ChartWidget::kLineWidth));  // the chart's pen
    painter.drawPolyline(polyline);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

void repaintChart(benchmark::State& state, const ChartData& data, bool newData) {
  zel::app::ChartWidget chart;
  chart.resize(kSize);
  chart.setTitle(QStringLiteral("Загрузка крана, %"));
  chart.setBackground(zel::app::ChartWidget::standardBackground(zel::formats::ChartId::Load));
  chart.setData(data);
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    if (newData) chart.setData(data);  // drops the cached picture: the whole chart is drawn again
    chart.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}

void chartAfterNewData(benchmark::State& state) { repaintChart(state, realisticData(), true); }
void chartCached(benchmark::State& state) { repaintChart(state, realisticData(), false); }
void chartAlternatingColours(benchmark::State& state) { repaintChart(state, alternatingData(), true); }

// Medians of a few repetitions: the machine is shared.
#define CHART_BENCHMARK(name) BENCHMARK(name)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true)
CHART_BENCHMARK(drawBaseline);
CHART_BENCHMARK(chartAfterNewData);
CHART_BENCHMARK(chartCached);
CHART_BENCHMARK(chartAlternatingColours);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  zel::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto baseline = reporter.times.find("drawBaseline");
  if (baseline != reporter.times.end() && baseline->second > 0) {
    for (const auto& [name, time] : reporter.times) {
      if (name != baseline->first)
        std::printf("ratio %-26s %.2f x baseline (target: at most 2)\n", name.c_str(), time / baseline->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
