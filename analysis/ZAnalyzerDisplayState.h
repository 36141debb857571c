// What an analyzer tells its displays: per curve whether and how it shows,
// the sonogram's visibility and alpha, and the level range of the views.
// The analyzer fills it when it applies its settings and hands it to every
// attached display (ZAnalyzerDisplay); the displays paint from it.
//
// Curves: 2k is channel entry 0 with method k, 2k + 1 entry 1 with method
// k; then the comparison curve. A colour-value number stacks the colour
// strips of the curves that show one (-1: no strip). A curve without a
// colour (hasColor false) paints with colour 1 of its style.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "analysis/ZSpectrumAnalysisMethod.h"
#include "core/ZColorText.h"

struct ZAnalyzerCurveState {
  bool visible = false;
  float alpha = 0.0f;
  float line = 1.0f;
  int32_t lineWidth = 1;
  float fill = 1.0f;
  bool showColorValues = false;
  bool showColorValuesFill = false;
  int32_t colorValueNumber = -1;
  bool peaks = false;
  bool hasColor = false;
  ZColor color;
};

struct ZAnalyzerDisplayState {
  static constexpr int32_t kChannelCurves = 2 * ZSpectrumAnalysisMethod::kMethods;

  ZAnalyzerCurveState curves[kChannelCurves];
  ZAnalyzerCurveState comparison;
  bool sonogramVisible = false;
  float sonogramAlpha = 0.0f;
  // Lowest level shown, in dB (level units: 0 here, 1 at 0 dB).
  double levelFloor = -120.0;
  // The views' level ranges: the first and the second level axis run from
  // levelRangeLow to 0 dB when their flag is set. levelAxisChanged: the
  // range differs from the one the axes were last built for.
  bool firstLevelRange = false;
  bool secondLevelRange = false;
  int32_t levelRangeLow = -60;
  bool levelAxisChanged = false;
};

// The narrow side of a view that shows an analyzer. User-interface thread.
class ZAnalyzerDisplay {
 public:
  virtual void ApplyDisplayState(const ZAnalyzerDisplayState& state) = 0;
  virtual void ClearSonogram() = 0;
  virtual void Invalidate() = 0;

 protected:
  ZAnalyzerDisplay() = default;
  ~ZAnalyzerDisplay() = default;
};

class ZGraphView;
class ZSpectrumAnalyzer;

// The analyzer's graphs (its channel curves and comparison curve) as one
// set that the display library builds: the analyzer owns it and reaches
// it only through this side, so that analysis never links the GUI. Made on
// the user-interface thread at the analyzer's first AttachGraphView by the
// installed maker; without a maker (engine tests, a host's scan) there are
// no graphs. The set detaches itself from the analyzer and leaves every
// view before it goes. User-interface thread.
class ZAnalyzerGraphSet : public ZAnalyzerDisplay {
 public:
  virtual ~ZAnalyzerGraphSet() = default;
  // Adds the graphs to the view, configures it and shares the analyzer's
  // zoom with it.
  virtual void AttachView(ZGraphView& view) = 0;
  // The largest value of a curve's last refresh: 2k and 2k + 1 are the
  // channel curves of method k, kChannelCurves the comparison curve.
  virtual float CurrentMaximum(int32_t curve) const = 0;
  // The largest current maximum of the shown extra graphs whose maximum
  // reference is `reference` (0 without such graphs).
  virtual float ExtraGraphsMaximum(const float* reference) const = 0;
  // How many views show the graphs.
  virtual int32_t ViewCount() const = 0;
};

using ZAnalyzerGraphSetMaker = std::unique_ptr<ZAnalyzerGraphSet> (*)(ZSpectrumAnalyzer& analyzer);
// The process-wide maker the display library installs (null: none).
inline std::atomic<ZAnalyzerGraphSetMaker> gAnalyzerGraphSetMaker{nullptr};
