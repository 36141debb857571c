// The frequency response of the side-chain equalizer, as its shape graph
// shows it for one channel.
//
// The graph keeps its own copies of the designed sections and of the cut
// cascades. Refresh (the paint step) takes them from the equalizer under the
// equalizer's lock, running a pending Update first; ResponseDb then reads
// only the copies and takes no lock. The response is the digital transfer
// function of the very coefficients the audio path runs, on the unit
// circle:
//   H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 - p1 z^-1 - p2 z^-2)
// serial: the product of |H|; parallel (when the equalizer allows it and
// its mode is not 0): |sum of H|, divided by the section count unless the
// mode is 2 (summed). A section off on the graph's channel counts as H = 1.
// The cuts multiply in.
//
// User-interface thread. Refresh allocates only when the equalizer has more
// sections than the graph ever had; ResponseDb allocates nothing.
#pragma once

#include <cstdint>
#include <limits>

#include "analysis/ZFilterCascade.h"
#include "analysis/ZSectionList.h"

class ZSideChainEqBase;

class EqShapeGraph {
 public:
  EqShapeGraph(ZSideChainEqBase* model, int32_t channel) : Model(model), Channel(channel) {}
  virtual ~EqShapeGraph() = default;
  EqShapeGraph(const EqShapeGraph&) = delete;
  EqShapeGraph& operator=(const EqShapeGraph&) = delete;

  // Copies the equalizer's sections and cuts under its lock; nothing
  // changes while its rate is below 1 Hz. A ZException (lock, Update) ends
  // the refresh silently with the copies as they were left.
  void Refresh();
  // The magnitude in dB at x = log10 of a frequency in Hz; -200 at and
  // above Nyquist (and before the first refresh). A section denominator of
  // zero raises "Complex division by zero.". Cost: one sine and cosine,
  // two complex divisions and one per section.
  double ResponseDb(double x) const;

  ZSideChainEqBase* Model;
  int32_t Channel;  // mod 2: 0 the left channel byte counts, 1 the right
  double SampleRate = 0.0;
  // log10(SampleRate / 2); minus infinity until the first refresh.
  double NyquistLog = -std::numeric_limits<double>::infinity();
  ZSectionList Sections;  // records 0 .. SectionCount - 1 are in use
  int32_t SectionCount = 0;
  int32_t ParallelMode = 0;
  bool ParallelAllowed = false;
  bool LowCutActive = false;
  bool HighCutActive = false;
  bool CutActive = false;
  ZFilterCascade<10> LowCut;
  ZFilterCascade<10> HighCut;

 private:
  void CopyFromModel();
};
