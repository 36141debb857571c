// The side-chain equalizer's named frequency areas painted on its graph
// view: one coloured, labelled bar per enabled area of the model's list
// (analysis/ZGraphAreaList.h), laid out in rows.
//
// Rows count upwards from the plot's bottom (from the top with FromTop),
// RowHeight scaled pixels each; InvertRows mirrors them inside the rows in
// use and MaximizeRows stretches the rows in use over the plot's height.
// The fill takes the area's colour with its alpha scaled by the list's
// Alpha; border and label are black or white by the colour's luma when the
// fill is strong (alpha 128 or more), else the style's colour 1. A name
// whose first word fits the bar is wrapped inside it; otherwise each word
// stands on a line of its own, centred on the bar.
//
// Stored values are painted within bounds and kept as loaded: Row and
// Height within 0..1000 (Height at least 1) and RowHeight within 1..1000,
// so that a state file cannot make a row infinitely high or overflow the
// pixel arithmetic.
//
// Holds the list's lock for the whole paint (the store takes it too).
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "gui/ZGraph.h"

class ZGraphAreaList;

class ZEqAreaGraph : public ZGraph {
 public:
  explicit ZEqAreaGraph(ZGraphAreaList* areas) : Areas(areas) {}

  void Paint(ZGraphView& view, ZDrawer& drawer) override;

  ZGraphAreaList* Areas;  // not owned; null paints nothing
  // The row each area was painted at, by list index (scratch of the last paint).
  ZArray<int32_t, 16> DisplayRows;
};
