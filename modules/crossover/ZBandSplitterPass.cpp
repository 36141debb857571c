// The band split passed through while its host sums the bands back
// unchanged (see the modular host's band-pass regions). The first-order
// analog pairs are complementary, so the bands add up to the input within
// rounding: the input on band 0 and silence on the others add up to the
// input itself.
//
// Audio thread: no allocation, no lock. Cost while passed: one copy and a
// zero fill per band and channel; the check, a few loads per band.
#include <cmath>

#include "modules/crossover/ZBandSplitter.h"
#include "platform/vector/ZVectorCopy.h"
#include "plugin/ZChannelCopy.h"

bool ZBandSplitter::SplitSumsToInput() const {
  if (EffectiveMode != kAnalog || IIRCrossover.Slope() >= 2 || BandCount < 2 || Latency != 0) return false;
  if (static_cast<int32_t>(IIRStates.size()) < ChannelCount) return false;
  const auto bands = static_cast<size_t>(BandCount);
  if (MuteFlags.size() < bands || BandGains.size() < bands) return false;
  for (int32_t i = 0; i < BandCount; ++i)
    if (BandAltered(i)) return false;
  return true;
}

// Restarting from zero keeps the bands complementary (both filters of a
// pair start from the same history), so the sum stays the input while a
// band module that comes back sees its band rise from silence.
bool ZBandSplitter::PassBands(float* const* inputs, float* const* outputs, int32_t n) {
  if (!PassBandsThrough || !SplitSumsToInput()) {
    if (bandsPassed_) {
      for (auto& state : IIRStates) state->ZeroRecords();
      bandsPassed_ = false;
    }
    return false;
  }
  bandsPassed_ = true;
  for (int32_t c = 0; c < ChannelCount; ++c) {
    zplugin::CopyIfDistinct(inputs[c], outputs[c], n);
    for (int32_t i = 1; i < BandCount; ++i) zvec::Zero(outputs[i * BusChannelStride + c], n);
  }
  return true;
}
