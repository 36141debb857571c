// What the per-sample parameter ramp needs of a parameter's modulation
// object: its modulation added to a block of normalized positions.
//
//   ApplyToBlock(context, values, count)
//       when the modulation is enabled and has an active source, adds the
//       block's modulation signal to values[0..count-1] in place, then wraps
//       each value into [0, 1) for cyclic parameters or clamps it to [0, 1];
//       otherwise leaves the values alone. The processing context is the
//       plug-in's, handed through unchanged.
//
// The modulation object (which derives from ZParameterModulation) implements
// this as a second base. Audio thread: no lock, no allocation, no throw.
#pragma once

#include <cstdint>

struct ZProcessingContext;

class ZBlockModulation {
 public:
  virtual void ApplyToBlock(const ZProcessingContext* context, float* values, int32_t count) = 0;

 protected:
  ZBlockModulation() = default;
  ~ZBlockModulation() = default;
};
