// Centred moving average of a float array, a slot of the vector kernel
// table (see ZKernelSlot.h): callers call zkernel::MovingAverage(...).
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

// MovingAverage(dst, src, n, length, clampNegatives)
//   dst[i] = (src[i - length/2] + ... + src[i + (length+1)/2 - 1]) * float(1/length)
//   with samples outside 0..n-1 counting as 0; the window is not
//   renormalised at the ends, so outputs within half a window of either end
//   lean toward 0. Even lengths put length/2 samples before i and
//   length/2 - 1 after it. The window sums run in double (the first one
//   starts from the float sum of the leading samples); each output is
//   rounded to float once, then multiplied by the float nearest 1/length.
//   clampNegatives: outputs below 0 become 0 (NaN outputs stay NaN).
//   length 1 copies src; a length below 1 is taken as 1 (a plain copy),
//   so a caller that forgets to skip the smoothing still gets its input.
//   dst and src must be different arrays (src is read ahead of dst).
//   NaN or infinity in src spreads to every later output.
//   Every build gives the same bits: the sums are one chain of double
//   additions in a fixed order, which wider lanes cannot shorten.
//   Cost: about 4 additions per output whatever the length (two of them
//   dependent), one pass over dst to scale (and one to clamp) in the SSE
//   build, none in the wide builds, which scale and clamp as they write;
//   no allocation.
extern ZKernelSlot<void(float*, const float*, int32_t, int32_t, bool)> MovingAverage;

}  // namespace zkernel
