// Small set-up steps the module definitions share: the range step of a
// continuous parameter (modules/common/ZParameterRange.h), and the longest
// block a module's states are sized for, so that no block of the host or of
// a container allocates.
#pragma once

#include <algorithm>
#include <cstdint>

#include "modules/common/ZParameterRange.h"
#include "plugin/ZAudioPlugin.h"

// The plug-in's LongestBlock, under the name the modules' set-ups use.
inline int32_t ZLongestBlock(const ZAudioPlugin& plugin) { return plugin.LongestBlock(); }
