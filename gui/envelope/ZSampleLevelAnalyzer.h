// The sample level analyzer ("SampleLevelAnalyzer", "Convert audio level
// into graph"): a window in which the user loads an audio file, marks the
// portion to analyse with Start and End on its waveform, and sets Detail,
// the time one point stands for. The graph's envelope then holds one point
// per window of that portion at the window's peak (first channel only),
// scaled so that the loudest window reaches MaxY. Every change of the file,
// of Detail or of a mark analyses again; closing keeps the last result.
//
// A Detail window that rounds to no sample is one sample long (the walk
// always advances). Start at or after End empties the envelope. The
// envelope's lock is held exclusively only while the points are replaced.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "audiofile/ZSampleBuffer.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZSampleGraph.h"
#include "gui/graphedit/ZValueMarkers.h"
#include "gui/widgets/ZGraphAxis.h"
#include "params/ZUnitValues.h"

class ZEnvelopeGraph;
class ZGraphEditor;
class ZKnob;

class ZSampleLevelAnalyzer : public ZControl {
 public:
  ZSampleLevelAnalyzer(ZControl& owner, ZEnvelopeGraph& graph);
  ~ZSampleLevelAnalyzer() override;

  void OnLoadFile(ZControlNotice* notice);
  void OnSettingsChange(ZControlNotice* notice);
  void OnMarkChange(ZCurveGraphChange* change);
  // The file loaded without the dialog (what a chosen file does); false
  // after the loader's error box.
  bool LoadFile(const ZString& path);
  void Analyse();
  void UpdateSampleView();

  ZSampleBuffer& Sample() { return sample_; }
  ZGraphEditor* View() const { return view_; }
  ZTimeValue& Detail() { return detail_; }
  double Start = 0.0;
  double End = 1.0;

 private:
  void AttachSample();

  ZEnvelopeGraph* graph_;
  ZSampleGraph sampleGraph_;
  ZGraphEditor* view_ = nullptr;
  ZSampleBuffer sample_;
  ZVerticalMarker startMark_;
  ZVerticalMarker endMark_;
  ZGraphAxis timeAxis_;
  ZGraphAxis levelAxis_;
  ZTimeValue detail_;
};
