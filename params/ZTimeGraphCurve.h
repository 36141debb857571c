// The curves of a time graph: a meter's history drawn in a graph view.
//
//   ZTimeGraphCurve  the appearance: fill alpha 0.5, line alpha 1, line
//                    width 1, marker size 0, colour 0 (the style's colour
//                    until one is set), alpha 0.5; its Store keeps
//                    "Visible", "Alpha" and, while the colour is stored,
//                    "Color" (eight hexadecimal digits RRGGBBAA), each only
//                    when it differs from its default; a missing key
//                    restores the default.
//   ZLevelCurve      one history curve (ZHistoryGraph)
//   ZLevelBandCurve  the band between the two histories of a dual meter
//
// Refresh(length) sizes the meter's history to the values the view needs
// (normally one per pixel), copies it and unrolls it, oldest first.
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "graphics/ZColor.h"
#include "params/ZHistoryGraph.h"
#include "params/ZTimeGraphItem.h"

class ZGraphView;

class ZTimeGraphCurve : public ZTimeGraphItem {
 public:
  explicit ZTimeGraphCurve(const ZString& name) : ZTimeGraphItem(name) {}
  ~ZTimeGraphCurve() override;

  // The meter's ClearHistory.
  void ResetMeter() override;
  // "Visible", "Alpha", "Color"; no "Source" or "DisplayMaximum".
  void Store(const ZStoreContext& context) override;

  // Hands the curve's graph to the view.
  virtual void AttachToView(ZGraphView& view) = 0;
  // The meter's SetHistoryLength.
  virtual void Refresh(int32_t length);
  // Called on every display update; nothing here.
  virtual void UpdateDisplay() {}

  float fillAlpha = 0.5f;
  float lineAlpha = 1.0f;
  int32_t lineWidth = 1;
  int32_t markerSize = 0;
  ZColor color;
  ZColor defaultColor;
  bool colorStored = true;
  float alpha = 0.5f;
  float defaultAlpha = 0.5f;
};

class ZLevelCurve : public ZTimeGraphCurve {
 public:
  explicit ZLevelCurve(const ZString& name) : ZTimeGraphCurve(name) {}
  ~ZLevelCurve() override;

  // The owning graph's appearance copy into the history graph.
  void UpdateAppearance() override;
  // The graph's first source = the values array; the graph into the view.
  void AttachToView(ZGraphView& view) override;
  // The history sized, copied into the values array and unrolled.
  void Refresh(int32_t length) override;

  ZHistoryGraph& Graph() { return graph_; }
  const ZAlignedArray<float>& History() const { return history_; }

 protected:
  ZHistoryGraph graph_;
  ZAlignedArray<float> history_;  // the meter's ring in storage order
};

class ZLevelBandCurve : public ZLevelCurve {
 public:
  explicit ZLevelBandCurve(const ZString& name) : ZLevelCurve(name) {}
  ~ZLevelBandCurve() override;

  // Both histories as sources, band drawing on.
  void AttachToView(ZGraphView& view) override;
  // Rings 0 and 1 copied and unrolled.
  void Refresh(int32_t length) override;

 private:
  ZAlignedArray<float> secondHistory_;
};
