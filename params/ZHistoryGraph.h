// The graph of a level curve: a meter's history drawn across a graph view,
// one value per pixel column, as a line, a filled area and markers; in band
// drawing the area between two histories.
//
// Values: each curve has a values array unrolled from a source array (the
// curve's copy of a meter ring) and that ring's start, oldest first:
// source[s..end) then source[0..s). An empty source gives one 0.
//
// Painting (drawing area: the drawer's clip and the view's plot, inclusive):
// w = plot width, n = min(w, values), value i at x = left + i * w / n and at
// the y of the value clamped to the range. Markers sit at the pixel columns
// left + i wherever a value lies off the floor's row; band points lie 2
// pixels higher. With A the alpha of the drawing colour (ZGraph), the fill
// has alpha fillAlpha * A, the line lineAlpha * A, the markers markerAlpha
// * A (each at most 255); a part whose factor is not above 1e-10 is not
// drawn. The fill reaches down to the floor's row, or between the two
// point lists in band drawing.
//
// The range is 0..1 in both directions. User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "graphics/ZDrawer.h"
#include "gui/ZGraph.h"

class ZHistoryGraph : public ZGraph {
 public:
  // Painted only, in style colour 0, over its own range.
  ZHistoryGraph() {
    flags = kVisible;
    styleColorIndex = 0;
  }
  ~ZHistoryGraph() override;

  void Paint(ZGraphView& view, ZDrawer& drawer) override;

  // The source array of curve 0 or 1 (not owned; null: none) and its ring
  // start.
  void SetSource(int32_t curve, const ZAlignedArray<float>* source) { sources_[curve] = source; }
  int32_t& RingStart(int32_t curve) { return ringStarts_[curve]; }
  // The values of every curve from its source; the second only when a
  // second source is set.
  void Unroll();
  const ZAlignedArray<float>& Values(int32_t curve) const { return values_[curve]; }

  bool IsBand() const { return band_; }
  void SetBand(bool band) { band_ = band; }

  float lineAlpha = 1.0f;
  int32_t lineWidth = 1;
  float fillAlpha = 0.5f;
  float markerAlpha = 0.0f;
  int32_t markerSize = 0;
  double floor = 0.0;

 private:
  // Points of one curve (origin moved by shift pixels); markers with them.
  void MakePoints(int32_t curve, int32_t n, int32_t left, double step, double shift, bool withMarkers,
                  double floorRow);

  ZAlignedArray<float> values_[2];
  const ZAlignedArray<float>* sources_[2] = {};
  int32_t ringStarts_[2] = {};
  ZPointFArray points_[2];
  ZArray<ZPointF> markers_;
  bool band_ = false;
};
