/*
 * Wires the equalizer's axes and graph items into one graph editor and takes its axes out again at
 * the end; the editor kept by AddTo is touched afterwards only while the left curve still names it
 * as its view.
 */
#include "analysis/display/ZSideChainEqDisplay.h"

#include "gui/graphedit/ZGraphEditor.h"

ZSideChainEqDisplay::ZSideChainEqDisplay(ZSideChainEqBase& model, ZGraphAreaList* areas)
    : Model(model), LeftCurve(&model, 0), RightCurve(&model, 1), Points(&model), Listen(&model), AreaItem(areas) {
  Model.Listener = this;
  for (ZEqFrequencyMarker& marker : Markers) marker.flags |= ZGraph::kOnTop;
  Points.flags |= ZGraph::kOnTop;
  Listen.Points = &Points;
}

// A view deleted first has taken itself out of the curves (their view
// pointers are null): then editor_ is not touched.
bool ZSideChainEqDisplay::Shown() const {
  // The null test comes first because, before AddTo, a null editor could equal the curve's null
  // view.
  return editor_ != nullptr && LeftCurve.view == static_cast<ZGraphView*>(editor_);
}

ZSideChainEqDisplay::~ZSideChainEqDisplay() {
  if (Model.Listener == this) Model.Listener = nullptr;
  if (Shown()) {
    // An axis someone else has put in since stays in place.
    if (editor_->XAxis == &FrequencyAxis) editor_->XAxis = nullptr;
    if (editor_->LeftAxis == &GainAxis) editor_->LeftAxis = nullptr;
  }
}

void ZSideChainEqDisplay::AddTo(ZGraphEditor& editor) {
  editor_ = &editor;
  editor.XAxis = &FrequencyAxis;
  editor.LeftAxis = &GainAxis;
  editor.AddGraph(&LeftCurve, 1);
  editor.AddGraph(&RightCurve, 0);
  for (ZEqFrequencyMarker& marker : Markers) editor.AddGraph(&marker, 0);
  editor.AddGraph(&Points, 0);
  editor.AddGraph(&Listen, 0);
  editor.AddGraph(&AreaItem, 0);
}

void ZSideChainEqDisplay::Invalidate() {
  if (Shown()) editor_->Invalidate();
}
