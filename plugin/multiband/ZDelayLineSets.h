// Per-band sets of delay lines for the latency compensation of a multiband
// plug-in: for band k, one line per channel slot (channel count x bus
// count). An empty set (no bands) means that kind of compensation is off.
//
//   SetCount(n)          n bands in use: bands beyond n are set aside
//   SizeBand(k, lines)   band k uses that many lines: lines in use stay
//                        (their audio too), lines taken back into use start
//                        silent, surplus lines are set aside
//   Clear()              no bands in use
//
// Lines set aside keep their storage, so compensation that switches off and
// on again (band latencies that stop and start differing, on the audio
// thread's block start) allocates nothing once a set has held that many
// lines; only a set larger than ever before allocates. Lines keep their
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
  void Clear() { count_ = 0; }

  int32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  int32_t LineCount(int32_t band) const { return bands_[static_cast<size_t>(band)].count; }
  ZDelayLine& Line(int32_t band, int32_t line) const {
    return *bands_[static_cast<size_t>(band)].lines[static_cast<size_t>(line)];
  }

 private:
  struct Band {
    std::vector<std::unique_ptr<ZDelayLine>> lines;
    int32_t count = 0;  // lines in use, from the first
  };
  std::vector<Band> bands_;
  int32_t count_ = 0;  // bands in use, from the first
};
