// Per-band sets of delay lines for the latency compensation of a multiband
// plug-in: for band k, one line per channel slot (channel count x bus
// count). An empty set (no bands) means that kind of compensation is off.
//
//   SetCount(n)          n bands: new bands empty, bands beyond n destroyed
//   SizeBand(k, lines)   band k holds that many lines: existing lines stay
//                        (their audio too), new ones are empty, surplus
//                        lines are destroyed
//   Clear()              every line destroyed, no bands
//
// Resizing runs where the set-up runs (the audio thread's block start
// included, where only unchanged sizes occur once set up); lines keep their
// buffers, so a length set again does not disturb the audio.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/ZDelayLine.h"

class ZDelayLineSets {
 public:
  void SetCount(int32_t bands);
  void SizeBand(int32_t band, int32_t lines);
  void Clear() { bands_.clear(); }

  int32_t Count() const { return static_cast<int32_t>(bands_.size()); }
  bool IsEmpty() const { return bands_.empty(); }
  int32_t LineCount(int32_t band) const { return static_cast<int32_t>(bands_[static_cast<size_t>(band)].size()); }
  ZDelayLine& Line(int32_t band, int32_t line) const {
    return *bands_[static_cast<size_t>(band)][static_cast<size_t>(line)];
  }

 private:
  std::vector<std::vector<std::unique_ptr<ZDelayLine>>> bands_;
};
