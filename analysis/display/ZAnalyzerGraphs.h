// The spectrum analyzer's curves in graph views: a curve per analysis
// method of each channel entry and the comparison curve, refreshed from
// the analyzer before each paint of a view and painted as a filled curve
// with its line, or as bars, with the four highest peaks labelled and an
// optional colour strip of the levels.
//
// Display grid: 1024 points, point k at x = k / 1023 (20 Hz .. 20 kHz,
// logarithmic); spectra are linear amplitudes until painting turns them
// into level units (0 at the level floor, 1 at 0 dB).
//
//   Refresh    the newest spectrum (GetSpectrum, then the analyzer's
//              prefilter), through the hold when Decay is linked (the hold
//              falls by sqrt(Decay) a refresh, single precision, and takes
//              every higher value), then shaped (slope, gain, smoothing,
//              bars: ZSpectrumLinks::Apply); returns and keeps the largest
//              value (CurrentMaximum)
//   Normalize  with Normalize linked and on: divides by max(M, 0.0001), M
//              the linked common maximum when that is linked and used
//              together, else the curve's own largest value
//   Paint      normalise, decibels, level units, the sampler for the
//              view's density (zdisplay::ChooseSampler), then peaks and
//              the colour strip (view type 0 with an analyzer only) and
//              the bars (view type 1: 30, 2: 10, two-pixel gaps, a
//              gradient to 39 % alpha) or the filled curve and its line
//   Peaks      a box beside each labelled peak (the highest peak's
//              first), where the graph view puts a box near a point when
//              the curve's line does not cross it there; else the nearest
//              place clear of the line and of the boxes placed before,
//              beside the peak below or above its row, or higher or lower,
//              moved sideways as far as it must; a place under the curve,
//              or on a lower peak's own clear place, counts as further
//              away; where none is clear, the view's own place
//
// X follows the view's zoom on the 0..1 grid; Y is always 0..1. A view
// whose plot is one pixel wide or whose visible X range is empty paints
// nothing (no division by zero). User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/ZSpectrumLinks.h"
#include "gui/ZGraph.h"

class ZAnalyzerChannel;
class ZSpectrumAnalyzer;

class ZAnalyzerGraph : public ZGraph {
 public:
  static constexpr int32_t kPoints = 1024;

  ZAnalyzerGraph();

  virtual void Shape() { Links.Apply(DisplaySpectrum); }
  virtual void Normalize();
  virtual void GetSpectrum(float* out) = 0;
  virtual float Refresh();
  float CurrentMaximum() const { return currentMaximum_; }

  ZSpectrumLinks Links;
  const double* DeharmonizeLink = nullptr;
  const bool* NormalizeLink = nullptr;
  const float* CommonMaximum = nullptr;
  const bool* UseCommonMaximum = nullptr;
  const double* Decay = nullptr;
  ZSpectrumAnalyzer* Analyzer = nullptr;
  bool Peaks = false;
  bool ColorValues = true;
  bool ColorValuesFill = false;
  int32_t StripIndex = 0;
  float DisplaySpectrum[kPoints] = {};
  float LevelBuffer[kPoints] = {};
  float Hold[kPoints] = {};

 private:
  float currentMaximum_ = 0.0f;
};

class ZAnalyzerCurve : public ZAnalyzerGraph {
 public:
  ZAnalyzerCurve();

  void Paint(ZGraphView& view, ZDrawer& drawer) override;

  float LineAlpha = 1.0f;
  int32_t LineWidth = 2;
  float FillAlpha = 0.3f;
  int32_t BarCount = 0;
  ZPointFArray Points;  // one point per column of the last continuous paint

  // A peak label of the last paint: its box and the peak it marks.
  struct PeakLabel {
    ZRect box;
    ZPoint peak;
  };
  static constexpr int32_t kMaxPeakLabels = 4;
  PeakLabel PeakLabels[kMaxPeakLabels] = {};
  int32_t PeakLabelCount = 0;

 private:
  double Sample(double x) const;
  // The row of the curve's line at a pixel column, as PaintCurve draws it.
  double RowAt(int32_t column) const;
  // Places the labels' boxes (highest peak first; each box comes with its
  // size at the origin), each clear of the curve's line where a place is,
  // and of the other boxes.
  void PlacePeakLabels(ZGraphView& view, ZDrawer& drawer, PeakLabel* labels, int32_t count);
  // The placing's scratch: RowAt of every plot column, and the running
  // count of blocked columns of one band of rows.
  std::vector<double> rows_;
  std::vector<int32_t> blocked_;
  void PaintPeaks(ZGraphView& view, ZDrawer& drawer, ZColor colour);
  void PaintStrip(ZGraphView& view, ZDrawer& drawer, ZColor colour);
  void PaintCurve(ZGraphView& view, ZDrawer& drawer, ZColor colour);

  int32_t sampler_ = 0;  // zdisplay::Sampler
  int32_t halfWidth_ = -1;
};

class ZAnalyzerChannelCurve : public ZAnalyzerCurve {
 public:
  void GetSpectrum(float* out) override;

  ZAnalyzerChannel* Entry = nullptr;
  int32_t Method = 0;
};

class ZAnalyzerComparisonCurve : public ZAnalyzerCurve {
 public:
  void GetSpectrum(float* out) override;

  const float* Comparison = nullptr;  // 1024 values
};

// The gradient colour of a level in 0..1 between five colours g[0..4]:
// s = clamp(5 v, 0, 4), i = min(floor s, 3), t = round((s - i) x 255);
// g[i + 1] at t 255, g[i] at t 0, else each channel (g[i + 1] t + g[i]
// (255 - t)) >> 8.
ZColor AnalyzerGradientColour(const ZColor* g, double v);

// Installs the maker of the analyzers' graph sets (ZAnalyzerGraphSet):
// from then on an analyzer's AttachGraphView shows its curves. Harmless to
// call again.
void InstallAnalyzerGraphs();
