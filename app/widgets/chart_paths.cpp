#include "app/widgets/chart_paths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace zel::app {

using formats::ChartPoint;

QPointF PlotMapping::map(double dataX, double dataY) const {
  const double fx = (dataX - x.minimum) / (x.maximum - x.minimum);
  const double fy = (dataY - y.minimum) / (y.maximum - y.minimum);
  return {plot.left() + fx * plot.width(), plot.bottom() - fy * plot.height()};
}

namespace {

// Collects the vertices of one run, keeping per pixel column only the first, lowest, highest and last.
class RunThinner {
 public:
  explicit RunThinner(double pixelsPerUnit) : pixelsPerUnit_(pixelsPerUnit) {}

  void add(QPointF p) {
    const long long column = static_cast<long long>(std::floor(p.x() * pixelsPerUnit_));
    if (count_ > 0 && column != column_) flush();
    if (count_ == 0) {
      column_ = column;
      first_ = lowest_ = highest_ = last_ = Vertex{p, 0};
    } else {
      last_ = Vertex{p, count_};
      if (p.y() > lowest_.point.y()) lowest_ = last_;  // widget y grows downwards
      if (p.y() < highest_.point.y()) highest_ = last_;
    }
    ++count_;
  }

  // The thinned run; valid until the next reset().
  const QPolygonF& finish() {
    flush();
    return polygon_;
  }

  void reset() {
    polygon_.clear();  // keeps the allocation for the next run
    count_ = 0;
  }

 private:
  struct Vertex {
    QPointF point;
    int order = 0;
  };

  void flush() {
    if (count_ == 0) return;
    std::array<Vertex, 4> kept{first_, lowest_, highest_, last_};
    std::sort(kept.begin(), kept.end(), [](const Vertex& a, const Vertex& b) { return a.order < b.order; });
    int previous = -1;
    for (const Vertex& v : kept) {
      if (v.order == previous) continue;
      polygon_.append(v.point);
      previous = v.order;
    }
    count_ = 0;
  }

  double pixelsPerUnit_;
  QPolygonF polygon_;
  long long column_ = 0;
  int count_ = 0;
  Vertex first_, lowest_, highest_, last_;
};

// Runs this short go into the colour's batch of single segments: one draw call for all of them costs less
// than a polyline call each when colours change every few points.
constexpr qsizetype kShortRun = 3;

void addRun(ColourPath& path, const QPolygonF& run) {
  path.vertexCount += static_cast<int>(run.size());
  if (run.size() == 1) {
    path.dots.push_back(run.front());
  } else if (run.size() <= kShortRun) {
    for (qsizetype i = 1; i < run.size(); ++i) path.segments.emplace_back(run[i - 1], run[i]);
  } else {
    path.polylines.push_back(run);
  }
}

}  // namespace

std::vector<ColourPath> colourPaths(const std::vector<ChartPoint>& line, const PlotMapping& mapping,
                                    double pixelsPerUnit) {
  std::vector<ColourPath> paths;
  std::unordered_map<std::uint32_t, std::size_t> pathOfColour;
  RunThinner thinner(pixelsPerUnit);
  const std::size_t n = line.size();
  for (std::size_t start = 0; start < n;) {
    const std::uint32_t color = line[start].color;
    std::size_t end = start;
    while (end + 1 < n && line[end + 1].color == color) ++end;

    thinner.reset();
    // The segment into the run's first point belongs to the run: it ends at a point of this colour.
    for (std::size_t i = start > 0 ? start - 1 : 0; i <= end; ++i) thinner.add(mapping.map(line[i].x, line[i].y));

    auto [it, added] = pathOfColour.try_emplace(color, paths.size());
    if (added) paths.push_back(ColourPath{color, {}, {}, {}, 0});
    addRun(paths[it->second], thinner.finish());
    start = end + 1;
  }
  std::stable_sort(paths.begin(), paths.end(),
                   [](const ColourPath& a, const ColourPath& b) { return a.vertexCount > b.vertexCount; });
  return paths;
}

std::vector<QPointF> errorMarks(const std::vector<ChartPoint>& errors, const PlotMapping& mapping) {
  std::vector<QPointF> marks;
  std::unordered_set<long long> taken;
  for (const ChartPoint& e : errors) {
    const QPointF p = mapping.map(e.x, e.y);
    const long long key = (static_cast<long long>(std::lround(p.x())) << 32) ^
                          static_cast<long long>(static_cast<std::uint32_t>(std::lround(p.y())));
    if (taken.insert(key).second) marks.push_back(p);
  }
  return marks;
}

}  // namespace zel::app
