// The store helper of the numeric parameters: one parameter's value under
// an explicit key with an explicit default, for owners that store their
// parameters under keys of their own (parameters with the ID "~" among
// them, which their own Store skips).
//
//   Writing: the stored form of the value (ToStoredForm: log10 for the
//   log-stored kinds) when it lies 1e-10 or more from the default; a value
//   within 1e-10, or not a number, writes nothing.
//   Reading: FromStoredForm of the stored number, clamped into the range;
//   a missing key gives the default, clamped (a default outside the range
//   loads the nearer end); a stored number that is not finite loads as the
//   default too. The result becomes the processing value and the value,
//   both marked changed; no change event fires: the owner publishes its
//   loaded values after the whole load.
//
// One operation serves every numeric kind: the plain kinds, the target
// value of a link (StoreTargetValueParameter), the macro control's "Value"
// and the extended kinds of the modulation store. The switch and integer
// rules are StoreBool and StoreInt (settings/ZStoreValues.h).
//
// StoreParameterOwnDefault is StoreParameter with the parameter's own
// default (at the time of the call) as the storage default.
//
// User-interface thread, under the owner's locks.
#pragma once

#include "params/ZTargetValueParameter.h"
#include "params/ZValueParameter.h"

inline void StoreParameter(const ZStoreContext& context, const ZHashedName& key, ZValueParameter& parameter,
                           double defaultValue) {
  parameter.StoreValue(context, key, defaultValue, false);
}

inline void StoreTargetValueParameter(const ZStoreContext& context, const ZHashedName& key,
                                      ZTargetValueParameter& parameter, double defaultValue) {
  StoreParameter(context, key, parameter, defaultValue);
}

template <typename P>
inline void StoreParameterOwnDefault(const ZStoreContext& context, const ZHashedName& key, P& parameter) {
  StoreParameter(context, key, parameter, static_cast<double>(parameter.Value().Default()));
}
