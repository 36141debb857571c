// The latency compensation of the bands: every band is delayed to the
// latency of the slowest one (alignment), and with a dry/wet mix the dry
// signal of each band is delayed by that band's own latency. The
// crossover's latency delays all bands alike and needs nothing here.
#include <algorithm>

#include "plugin/multiband/ZAudioPluginMB.h"

namespace {

constexpr int32_t kMaxBands = 64;

void SizeSet(ZDelayLineSets& set, int32_t bands, int32_t lines) {
  set.SetCount(bands);
  for (int32_t k = 0; k < bands; ++k) set.SizeBand(k, lines);
}

}  // namespace

// Runs at the start of every processed block and after every set-up: with
// unchanged latencies it only sets the same lengths again, which neither
// allocates nor touches the lines' audio.
void ZAudioPluginMB::InitMultiBandLatencyCompensation() {
  if ((Options & kOptionAlignLatency) == 0) return;
  const int32_t n = std::clamp(std::min(BandCount, BandProcessorCount()), 0, kMaxBands);
  const int32_t c = ChannelCount * InputBuses();
  const bool dryWet = (Features & kDryWet) != 0;
  int32_t latency[kMaxBands];
  for (int32_t k = 0; k < n; ++k) latency[k] = BandLatency(k);

  if (n < 2) {
    AlignmentDelays.Clear();
    if (dryWet && n == 1 && latency[0] != 0) {
      SizeSet(DryDelays, 1, c);
      for (int32_t j = 0; j < c; ++j) DryDelays.Line(0, j).SetLength(latency[0]);
    } else {
      DryDelays.Clear();
    }
    return;
  }
  const int32_t maxLatency = *std::max_element(latency, latency + n);
  const int32_t minLatency = *std::min_element(latency, latency + n);
  const bool align = maxLatency != minLatency;
  if (align)
    SizeSet(AlignmentDelays, n, c);
  else
    AlignmentDelays.Clear();
  const bool dry = dryWet && (maxLatency != 0 || minLatency != 0);
  if (dry) {
    SizeSet(DryDelays, n, c);
  } else {
    DryDelays.Clear();
    if (!align) return;
  }
  for (int32_t k = 0; k < n; ++k)
    for (int32_t j = 0; j < c; ++j) {
      if (align) AlignmentDelays.Line(k, j).SetLength(maxLatency - latency[k]);
      if (dry) DryDelays.Line(k, j).SetLength(latency[k]);
    }
}
