// The side-chain equalizer: the model with its bands designed. Update
// rebuilds, under Lock, the cut filters and then either the listen band-pass
// or the sections of every enabled, unmuted band among bands
// 0 .. BandCount() - 1.
//
// Audio thread (from the processing when NeedsUpdate is set) or any thread
// holding no other lock of the owner: one Design per section, no allocation
// within the reserved section storage.
#pragma once

#include "analysis/ZSideChainEqBase.h"

class ZSideChainEqualizer : public ZSideChainEqBase {
 public:
  void Update() override;
};
