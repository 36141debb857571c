// What a plug-in object knows about itself: its name (used for path names
// and the settings tag), the report of parameter names that had to be
// resolved by a fallback rule, and the scratch buffer set it owns once made.
#pragma once

#include <memory>

#include "core/ZString.h"
#include "plugin/ZScratchBufferSet.h"

struct ZPluginDescription {
  ZString name;
  ZString resolutionReport;
  std::unique_ptr<ZScratchBufferSet> scratch;
};
