// One analyzer's graphs as the set the analyzer owns (ZAnalyzerGraphSet):
// the ten channel curves (2k: method k of channel entry 0, 2k + 1 of entry
// 1) and the comparison curve, linked to the analyzer's display settings.
//
// Attaching a view adds the comparison curve first (it brings the view's
// ranges), then the ten curves, then the sonogram; the view paints
// last-added first, so the sonogram lies at the bottom, the comparison
// curve on top and curve 0 above the other channel curves.
// The view's paint event refreshes the curves under the analyzer's lock
// (the common maximum for normalising together is the analyzer's
// DisplayMaximum), and the view's options follow the analyzer's view bits:
// 0x40 the frequency and note read-out, 0x08 the log10 20 .. log10 20000 X
// range with its frequency axis and labels, 0x10 and 0x20 "{+0.2} dB"
// level labels; with the display state's level range the views' Y range
// and level axis run from the range's low end to 0 dB. Every view binds the analyzer's one zoom record, so all
// views of an analyzer zoom together.
//
// A view deleted first is dropped (its paint event took the set's
// listener with it); the set, deleted with its analyzer, takes its curves
// out of every view still alive and detaches itself; the sonogram leaves
// channel entry 0's receivers as it goes (the entries outlive the set).
// User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/ZAnalyzerDisplayState.h"
#include "analysis/display/ZAnalyzerGraphs.h"
#include "analysis/display/ZSonogram.h"
#include "core/ZEvent.h"
#include "gui/widgets/ZGraphAxis.h"

class ZGraphEditor;
struct ZControlNotice;

class ZSpectrumAnalyzerGraphs : public ZAnalyzerGraphSet, public ZEventReceiver {
 public:
  static constexpr int32_t kCurves = ZAnalyzerDisplayState::kChannelCurves;

  explicit ZSpectrumAnalyzerGraphs(ZSpectrumAnalyzer& analyzer);
  ~ZSpectrumAnalyzerGraphs() override;

  void AttachView(ZGraphView& view) override;
  float CurrentMaximum(int32_t curve) const override;
  float ExtraGraphsMaximum(const float* reference) const override;
  int32_t ViewCount() const override;
  void ApplyDisplayState(const ZAnalyzerDisplayState& state) override;
  void ClearSonogram() override { Sonogram.Clear(); }
  void Invalidate() override;

  // The paint event's listener: every curve that shows refreshed, then the
  // analyzer's display maximum.
  void RefreshGraphs(ZControlNotice* notice);

  ZSpectrumAnalyzer& Analyzer;
  ZAnalyzerChannelCurve Curves[kCurves];
  ZAnalyzerComparisonCurve Comparison;
  ZSonogram Sonogram;  // added last: it lies below every curve
  ZFrequencyAxis FrequencyAxis{20, 20000};
  // The views' level axis: the analyzer's level range to 0 dB.
  ZGraphAxis LevelAxis{-30.0, 0.0, 10, ZString("dB")};

 private:
  std::vector<ZGraphEditor*> LiveViews() const;

  // A view and its paint event's address, taken while it lived: a view
  // deleted since is told by the event no longer holding our listener,
  // without touching the view.
  struct Shown {
    ZGraphEditor* view;
    const ZEventBase* paintEvent;
  };
  std::vector<Shown> views_;
};
