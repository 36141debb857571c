// What a graph view shows of one side-chain equalizer: its frequency and
// gain axes and its graph items, the response curves of the left and right
// channel (EqShapeGraphPlot). The equalizer (analysis/) keeps the data: the
// band list, the lock and the listen state stay its own, and every item
// reads them through the model pointer at each use. Items: the response
// curves of the left and right channel, two frequency markers (shown once
// their owner binds a value), the band handles, the listen probe and the
// frequency areas.
//
// Order in the view: the left curve first, since the first graph brings
// the view's ranges; the view paints last-added first, so the areas lie at
// the bottom and the curves over them; the markers and the band handles
// paint in the on-top pass, over the curves. Events reach the items in the
// order added: markers, band handles, then the listen probe.
//
// Made by the editor that shows the equalizer and destroyed before the
// model. While it lives it is the model's Listener: a redesign invalidates
// the view it was added to. Its items leave that view when it goes.
// User-interface thread.
#pragma once

#include "analysis/ZSideChainEqBase.h"
#include "analysis/display/EqShapeGraphPlot.h"
#include "analysis/display/ZEqAreaGraph.h"
#include "analysis/display/ZEqListenGraph.h"
#include "analysis/display/ZEqPointGraph.h"
#include "gui/widgets/ZGraphAxis.h"

class ZGraphEditor;

class ZSideChainEqDisplay final : public ZSideChainEqListener {
 public:
  // areas: the model's area list (ZSideChainEqualizer::Areas), or null.
  explicit ZSideChainEqDisplay(ZSideChainEqBase& model, ZGraphAreaList* areas = nullptr);
  ~ZSideChainEqDisplay();
  ZSideChainEqDisplay(const ZSideChainEqDisplay&) = delete;
  ZSideChainEqDisplay& operator=(const ZSideChainEqDisplay&) = delete;

  // Gives the view the axes and adds the items; the first item brings the
  // equalizer's ranges (log10 20 .. log10 20000, -R .. +R).
  void AddTo(ZGraphEditor& editor);
  // Repaints the view the items were added to (ZSideChainEqListener).
  void Invalidate() override;

  ZSideChainEqBase& Model;
  ZFrequencyAxis FrequencyAxis{20, 20000};
  ZGraphAxis GainAxis{-24.0, 24.0, 6, ZString("dB")};
  EqShapeGraphPlot LeftCurve;
  EqShapeGraphPlot RightCurve;
  ZEqFrequencyMarker Markers[2];
  ZEqPointGraph Points;
  ZEqListenGraph Listen;
  ZEqAreaGraph AreaItem;

 private:
  bool Shown() const;

  ZGraphEditor* editor_ = nullptr;
};
