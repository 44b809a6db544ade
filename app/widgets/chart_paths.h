#pragma once

// Turns chart series into what the painter draws: the line split into runs of one colour (each run a
// polyline; a segment takes the colour of the point it ends at) and thinned to what a pixel column can
// show, and the error marks without repeats on the same pixel.

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <cstdint>
#include <vector>

#include "app/widgets/chart_scale.h"
#include "formats/integrity_model.h"

namespace zel::app {

// Data coordinates to widget coordinates: the axis minimum at the plot's left/bottom edge, the maximum
// at its right/top edge.
struct PlotMapping {
  QRectF plot;
  AxisScale x;
  AxisScale y;

  QPointF map(double dataX, double dataY) const;
};

// Every run of one colour: long runs as polylines, short runs as single segments drawn in one call.
struct ColourPath {
  std::uint32_t color = 0;
  std::vector<QPolygonF> polylines;
  std::vector<QLineF> segments;
  std::vector<QPointF> dots;  // a line of one point
  int vertexCount = 0;
};

// The line as colour paths, the most used colour first so that the rarer colours are drawn on top.
// Consecutive points of a run that fall into one pixel column (of `pixelsPerUnit` device pixels per
// widget unit) are reduced to the first, lowest, highest and last of them: the drawn shape stays the same.
std::vector<ColourPath> colourPaths(const std::vector<formats::ChartPoint>& line, const PlotMapping& mapping,
                                    double pixelsPerUnit = 1.0);

// Centres of the error marks, one per pixel: marks that land on a pixel already marked are left out.
std::vector<QPointF> errorMarks(const std::vector<formats::ChartPoint>& errors, const PlotMapping& mapping);

}  // namespace zel::app
