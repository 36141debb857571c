// Small set-up steps the module definitions share: range, default and
// value of a continuous parameter's value part in one call (before the
// parameter's init), and the longest block a module's states are sized
// for, so that no block of the host or of a container allocates.
#pragma once

#include <algorithm>
#include <cstdint>

#include "params/ZContinuousParameter.h"
#include "plugin/ZAudioPlugin.h"

inline void ZDefineRange(ZContinuousParameter<double>& p, double min, double max, double def) {
  ZRealValue<double>& v = p.Part();
  v.SetRange(min, max);
  v.SetDefault(def);
  v.StoreRaw(def);
}

inline int32_t ZLongestBlock(const ZAudioPlugin& plugin) {
  return std::max({plugin.EffectiveMaxBlockSize, plugin.MaxSubBlockLength,
                   plugin.HostMaxBlockSize * plugin.OversamplingFactor, 1024});
}
