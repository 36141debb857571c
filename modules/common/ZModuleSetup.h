// Small set-up steps the module definitions share: the range step of a
// continuous parameter (modules/common/ZParameterRange.h), and the longest
// block a module's states are sized for, so that no block of the host or of
// a container allocates.
#pragma once

#include <algorithm>
#include <cstdint>

#include "modules/common/ZParameterRange.h"
#include "plugin/ZAudioPlugin.h"

// Read by set-ups and by listeners on the user-interface side while blocks
// run, so only from fields that set-ups write: the sub-block length that
// each block sets is never longer than the effective block size anyway.
inline int32_t ZLongestBlock(const ZAudioPlugin& plugin) {
  return std::max({plugin.EffectiveMaxBlockSize, plugin.HostMaxBlockSize * plugin.OversamplingFactor, 1024});
}
