// The range step of a module's parameter definitions: range (which derives
// the steps), default, the value at the default and, in the second form,
// the reference position where a knob's arc starts. Before the parameter's
// init.
#pragma once

#include "params/ZContinuousParameter.h"

inline void ZDefineRange(ZContinuousParameter<double>& p, double min, double max, double def) {
  ZRealValue<double>& v = p.Part();
  v.SetRange(min, max);
  v.SetDefault(def);
  v.StoreRaw(def);
}

inline void ZDefineRange(ZContinuousParameter<double>& p, double min, double max, double def, double neutral) {
  ZRealValue<double>& v = p.Part();
  v.SetRange(min, max);
  v.SetDefault(def);
  v.StoreRaw(def);
  v.SetReferencePosition(neutral);
}
