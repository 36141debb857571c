// The per-sample values of a continuous parameter across one block, for
// processing that needs a value for every sample (a modulated gain, drive or
// pan law).
//
// FillBlock(parameter, context, n, out) writes n plain values into out:
//   1. start a and end b: the curve inverse of the ramp-start and ramp-end
//      values' range fractions, each clamped to [0, 1] (upper bound first)
//   2. step s = (b - a) / n
//   3. with modulation active: a ramp a + i s (only when the ramp flag is set
//      and |s| >= 1e-10), else a constant a; then the modulation object adds
//      its modulation in place. Without: the ramp when |s| >= 1e-10, else the
//      constant. The ramp is accumulated in double and stored as float; it
//      ends one step short of b, where the next block starts.
//   4. the value part's curve over the block (CurveArrayFloat)
//   5. out[i] * float(max - min) + float(min)
//
// The parameter is only read. The caller provides at least n floats.
// Audio thread: the ramp or fill kernel, the curve, one scale-and-offset
// kernel and, when modulated, one cross-cast to the modulation's block
// interface and its pass; no lock, no allocation, no throw, no per-sample
// virtual call.
#pragma once

#include <cstdint>

#include "params/ZContinuousParameter.h"

struct ZProcessingContext;

class ZRampedParameter {
 public:
  static void FillBlock(const ZContinuousParameter<double>& parameter, const ZProcessingContext* context, int32_t n,
                        float* out);
};
