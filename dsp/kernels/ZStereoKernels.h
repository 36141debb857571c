// Stereo matrix kernels: a stereo pair through a 2x2 matrix per sample,
//   outL = cLL * inL + cRL * inR,   outR = cLR * inL + cRR * inR,
// and the exchange of two arrays. Slots of the vector kernel table (see
// ZKernelSlot.h).
//
// Common to all: n <= 0 does nothing; float arithmetic, each product
// rounded before it is added (never fused in the reference build); the
// outputs may be the very input arrays (outL = inL, outR = inR is the usual
// in-place call), since each sample's two inputs are read before its two
// outputs are written; partly overlapping arrays are not supported. NaN and
// infinity in the inputs pass through the arithmetic as they are (a zero
// coefficient times infinity gives NaN).
//
// Balance pan from a gain g and a pan p (-1 full left .. +1 full right):
//   p < 0:            cLL = g,           cRL = -g * p,  cLR = 0,      cRR = (1 + p) * g
//   p >= 0 (or NaN):  cLL = (1 - p) * g, cRL = 0,       cLR = p * g,  cRR = g
// the side the pan moves away from is folded into the other; |p| > 1 is
// applied by the same formulas. Pan law: every coefficient times
// c = (law - 1) * |p| + 1, so the law is the gain at hard left or right.
// Width w (1 unchanged, 0 mono, -1 exchanged, above 1 wider):
//   D = (1 + w) * s, X = (1 - w) * s, outL = D * inL + X * inR,
//   outR = D * inR + X * inL; s = 0.5, or 0.5 / sqrt(0.5 * w * w + 0.5)
//   for equal power.
// Options of the pan family: accumulate adds the results to outL and outR
// instead of storing them; gain (may be null) multiplies both inputs of
// sample i by gain[i] before the matrix.
//
// Cost: a few multiplies and adds per sample, coefficients formed once per
// call (per sample for the ramped forms; StereoWidthRamped adds a double
// square root and division per sample); no allocation, no locks.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

// SumDifferenceHalf(out1, out2, a, b, n): out1 = (a + b) * 0.5,
// out2 = (a - b) * 0.5 (mid/side encoding).
extern ZKernelSlot<void(float*, float*, const float*, const float*, int32_t)> SumDifferenceHalf;
// SumDifference(out1, out2, a, b, n): out1 = a + b, out2 = a - b (decoding).
extern ZKernelSlot<void(float*, float*, const float*, const float*, int32_t)> SumDifference;

// PanStereo(outL, outR, inL, inR, n, gain, pan, accumulate, gainArray)
extern ZKernelSlot<void(float*, float*, const float*, const float*, int32_t, float, float, bool, const float*)>
    PanStereo;
// PanStereoRamped(outL, outR, inL, inR, n, gainStart, gainStep, panStart,
//   panStep, accumulate, gainArray): g and p move linearly, in float, and
//   the pan row is chosen per sample. Four-sample groups carry lanes
//   start + {0,1,2,3} * step and add 4 * step per group; the last n % 4
//   samples restart from start + m * step (m samples done) and add step.
extern ZKernelSlot<void(float*, float*, const float*, const float*, int32_t, float, float, float, float, bool,
                        const float*)>
    PanStereoRamped;
// PanStereoLaw(outL, outR, inL, inR, n, gain, pan, law, accumulate, gainArray)
extern ZKernelSlot<void(float*, float*, const float*, const float*, int32_t, float, float, float, bool,
                        const float*)>
    PanStereoLaw;
// PanStereoLawRamped(outL, outR, inL, inR, n, gainStart, gainStep,
//   panStart, panStep, lawStart, lawStep, accumulate, gainArray): gain, pan
//   and law ramped as in PanStereoRamped.
extern ZKernelSlot<void(float*, float*, const float*, const float*, int32_t, float, float, float, float, float,
                        float, bool, const float*)>
    PanStereoLawRamped;
// PanWidthStereo(outL, outR, inL, inR, n, gain, pan, width, accumulate,
//   gainArray): the equal-power width matrix, then the balance pan, as one
//   combined matrix. s comes from a reciprocal-square-root estimate refined
//   by one Newton step (about 23 correct bits).
extern ZKernelSlot<void(float*, float*, const float*, const float*, int32_t, float, float, float, bool,
                        const float*)>
    PanWidthStereo;
// StereoWidth(outL, outR, inL, inR, n, width, normalise): a width of
// exactly 1 (or NaN) copies the inputs, skipping an output that is its own
// input; otherwise s as in PanWidthStereo when normalise, else 0.5.
extern ZKernelSlot<void(float*, float*, const float*, const float*, int32_t, float, bool)> StereoWidth;
// StereoWidthRamped(outL, outR, inL, inR, n, widthStart, widthStep,
//   normalise): w = widthStart + k * widthStep in double at sample k; the
//   coefficients are formed in double (an exact square root) and rounded to
//   float per sample. No shortcut for width 1.
extern ZKernelSlot<void(float*, float*, const float*, const float*, int32_t, double, double, bool)>
    StereoWidthRamped;

// SwapArrays(a, b, n): exchanges a[i] and b[i] bit for bit (NaN payloads
// and signed zeros survive); a equal to b leaves it unchanged.
extern ZKernelSlot<void(float*, float*, int32_t)> SwapArrays;

}  // namespace zkernel
