// The block fields of a modulated parameter that a module's voice road
// reads (PrepareVoiceBlock): the block runs from the value used last to the
// processing value (which becomes the value used last); whether it moved;
// whether its modulation acts (no sources: only analog drift can) and
// whether that stays constant over the block. Parameters without a
// modulation object are left alone.
//
// Audio thread: a few reads and stores.
#pragma once

#include <cmath>

#include "params/ZContinuousParameter.h"
#include "params/ZParameterModulation.h"

inline void ZPrepareVoiceBlockFields(ZContinuousParameter<double>& p, double& last) {
  const ZParameterModulation* modulation = p.GetModulation();
  if (modulation == nullptr) return;
  const double previous = last;
  const double current = p.Processing();
  last = current;
  p.SetRamp(previous, current);
  bool active = true;
  bool constant = modulation->IsBlockConstant();
  if (!modulation->IsEnabled()) {
    active = false;
    constant = true;
  } else if (modulation->SourceCount() == 0) {
    active = modulation->IsDriftActive();
    constant = !active || modulation->IsBlockConstant();
  }
  p.SetRampFlag(std::fabs(previous - current) >= 1e-10 ? 1 : 0);
  p.SetModulationActive(active ? 1 : 0);
  p.SetBlockRate(constant ? 1 : 0);
}
