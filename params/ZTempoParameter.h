// A tempo in beats per minute: "{0} bpm", and at its minimum (value at or
// below minimum + 1e-10) the off text instead.
//
//   Init    the init core, continuous, value and processing value at the
//           default, marked changed
//   Store   under an explicit key with an explicit default: written when
//           the value lies 1e-10 or more from it; a loaded number (or the
//           default when the key is missing) clamped into the range becomes
//           the value and the processing value, both marked changed
//
// The audio side reads Processing(): one relaxed load.
#pragma once

#include "params/ZContinuousParameter.h"
#include "params/ZZeroTextValues.h"

class ZHashedName;

class ZTempoParameter : public ZContinuousParameter<double> {
 public:
  // Range, default and off text are set through Value() before Init.
  ZTempoParameter();

  void Init(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help);
  using ZContinuousParameter<double>::Store;
  void Store(const ZStoreContext& context, const ZHashedName& key, double defaultValue);

  ZZeroTextTempoValue& Value() { return static_cast<ZZeroTextTempoValue&>(*part_); }
  const ZZeroTextTempoValue& Value() const { return static_cast<const ZZeroTextTempoValue&>(*part_); }
};
