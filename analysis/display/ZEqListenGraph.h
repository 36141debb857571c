// Two small items of the side-chain equalizer's graph view.
//
// ZEqListenGraph: a left press on the graph with Shift (or without, when
// the equalizer's AutoListenEnabled is on) starts listening to a band-pass
// region: the frequency under the pointer, 20 x 1000^n Hz for the zoomed
// horizontal position n (0..1), and the width from the pointer's height
// (bottom 0, top 1); moves follow it, the release ends it and redesigns
// the bands. While listening the view's information text reads the
// frequency and its note name. The listen fields are read by the audio
// thread's design, so they are written inside the equalizer's exclusive
// lock (which that design only ever tries). Draws nothing itself.
//
// ZEqFrequencyMarker: the vertical value marker of a frequency held as
// log10 Hz: axis (x - log10 20) / 3 inside 0..1, and back inside log10 20
// .. log10 20000; its text is FormatFrequency's.
//
// User-interface thread.
#pragma once

#include "gui/ZGraph.h"
#include "gui/graphedit/ZValueMarkers.h"

class ZEqPointGraph;
class ZSideChainEqBase;

class ZEqListenGraph : public ZGraph {
 public:
  explicit ZEqListenGraph(ZSideChainEqBase* model);

  void Paint(ZGraphView& view, ZDrawer& drawer) override;
  bool OnEvent(ZGraphView& view, const ZControlEvent& event) override;

  // The frequency (Hz) and width (0..1) under a point of the view.
  static void ListenAt(const ZGraphView& view, ZPoint p, double& frequency, double& width);

  ZSideChainEqBase* Model;
  ZEqPointGraph* Points = nullptr;  // the band handles of the same view, or null
};

class ZEqFrequencyMarker : public ZVerticalMarker {
 public:
  double ValueToAxis(double value) const override;
  double AxisToValue(double axis) const override;
  void FormatValue(ZString& out, ZGraphView& view, double value) const override;
};
