// Shape renderers: the oscillator shapes of types 1 to 29, each a kernel
// that bends, folds, multiplies or modulates the phases of a wavetable read
// under one shape parameter. Type 0 is the plain read of WavetableReadLinear
// or WavetableReadCubic; ShapeKernelForType finds the kernel of a type.
//
// Every kernel takes (table, out, phases, params, paramShift, n, cubic):
// - table, reads R(phi): as in dsp/kernels/ZWavetableKernels.h, linear when
//   cubic is false, the Catmull-Rom cubic when it is true; phases of 1 and
//   more wrap.
// - phases: one per sample, 0 to 1; p, the parameter of sample i, is
//   params[i >> (paramShift & 31)], normally 0 to 1. Parameters outside
//   0 to 1 give shaped phases outside the period, which the reads wrap.
// - out: written; it must not be the phases or the parameters.
// Below, x = phases[i] and y = R(x). All arithmetic is float; the windows
// of the last zero to three samples are evaluated in double. Groups of
// four divide with a refined reciprocal estimate, the rest exactly, so the
// dividing types may differ in the last bits between the two.
//
// Common rules: n <= 0 writes nothing; no allocation (the types that need
// a second array of reads work through the block in chunks of 256 samples
// with two 256-float arrays on the stack), no lock, no throw. Cost: one or
// two table reads per sample plus the formula; power, exponential, sine and
// cosine are one library call per sample where the formula names them.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

struct WavetableRef;

namespace zkernel {

using ShapeKernelSignature = void(const WavetableRef* table, float* out, const float* phases, const float* params,
                                  int32_t paramShift, int32_t n, bool cubic);
using ShapeKernelSlot = ZKernelSlot<ShapeKernelSignature>;

// 1: m = 0.98p + 0.01; phi = 0.5x / m for x <= m, else
// 0.5 + 0.5(x - m) / (0.99 - 0.98p): the cycle up to m plays the first half
// of the table. p = 0.5 leaves the phases as they are.
extern ShapeKernelSlot ShapeSkew;
// 2: p < 0.5: phi = max(1 - (1 - x)^k, 0), k = 2^(3 - 6p); else phi = x^k,
// k = 2^(6p - 3). p = 0.5 is the plain read.
extern ShapeKernelSlot ShapeCurve;
// 3: w = 0.99p + 0.01; phi = x / w for x <= w, else 0: the cycle plays
// within its first part w, then sample 0 holds.
extern ShapeKernelSlot ShapeSqueeze;
// 4: phi = x(15p + 1): 1 to 16 table periods per cycle.
extern ShapeKernelSlot ShapeHarmonic;
// 5: R(x(15p + 1)) * W(x), W = 0.5 - 0.5cos(4 pi x) for x < 0.25,
// 0.5 - 0.5cos(4 pi x - 2 pi) for x > 0.75, else exactly 1.
extern ShapeKernelSlot ShapeHarmonicEdgeWindow;
// 6: R(x(15p + 1)) * (0.5 - 0.5cos(2 pi x)).
extern ShapeKernelSlot ShapeHarmonicHann;
// 7: y * sin(2 pi x(15p + 1)) (single-precision sine).
extern ShapeKernelSlot ShapeRingSine;
// 8: phi = x + 15p x^2.
extern ShapeKernelSlot ShapeChirp;
// 9, 10: the chirp under the windows of types 5 and 6.
extern ShapeKernelSlot ShapeChirpEdgeWindow;
extern ShapeKernelSlot ShapeChirpHann;
// 11: k = e^(8p - 4); phi = 0.5(2x)^k for x <= 0.5, else
// min(1 - 0.5(2 - 2x)^k, 1).
extern ShapeKernelSlot ShapeSCurve;
// 12: phi = x + p.
extern ShapeKernelSlot ShapeOffset;
// 13: m = 0.98p + 0.01; phi = x / m for x < m, else (x - 1) / (1 - m) + 1:
// the table plays once in [0, m) and once more in [m, 1].
extern ShapeKernelSlot ShapeDoubleCycle;
// 14: the skew of type 1 applied to a = |2x - 1|.
extern ShapeKernelSlot ShapeMirrorSkew;
// 15: the curve of type 2 applied to a = |2x - 1|, with phi = min(a^k, 1)
// in the second form.
extern ShapeKernelSlot ShapeMirrorCurve;
// 16: phi = x for x < p, else max(1 - x, 0).
extern ShapeKernelSlot ShapeReflect;
// 17: A = y, B = R(max(1 - x, 0)); A + (B - A)p: p = 1 plays backwards.
extern ShapeKernelSlot ShapeReverseBlend;
// 18: y for x <= p, else -y (the sign bit flipped).
extern ShapeKernelSlot ShapeSignFlip;
// 19: m = 2p - 1; y for y < m, else (1 - y) + m.
extern ShapeKernelSlot ShapeFoldAbove;
// 20: max(2p - 1, y); a NaN sample gives the floor 2p - 1.
extern ShapeKernelSlot ShapeFloor;
// 21: y when |y| >= p, else 0; a NaN sample gives 0.
extern ShapeKernelSlot ShapeGate;
// 22: k = 2^(8.643856p - 4.321928) (about 20^(2p - 1)); y^k for y >= 0,
// -((-y)^k) below.
extern ShapeKernelSlot ShapePowerMagnitude;
// 23: s = 100p^2 + 2; phi = floor(xs) / s: 2 to 102 steps per cycle.
extern ShapeKernelSlot ShapeQuantize;
// 24: y * R(x + p).
extern ShapeKernelSlot ShapeOffsetRing;
// 25: A = y, B = R(max(1 - x, 0)); A + (AB - A)p.
extern ShapeKernelSlot ShapeReverseRing;
// 26: z = R(min(max(0.5y + 0.5, 0), 1)); y + (z - y)p.
extern ShapeKernelSlot ShapeSelfModulate;
// 27: z1 as z of type 26, z2 = R(min(max(0.5 z1 + 0.5, 0), 1));
// y + (z2 - y)p.
extern ShapeKernelSlot ShapeSelfModulateTwice;
// 28: R((min(max(y, -1), 1) + 1)(8p^2 + 0.5)).
extern ShapeKernelSlot ShapePhaseModulate;
// 29: y2 = R((min(max(y, -1), 1) + 1)(2p^2 + 0.5)), then the same step
// again from y2.
extern ShapeKernelSlot ShapePhaseModulateTwice;

inline constexpr int32_t kShapeTypeCount = 29;

// The kernel of shape type 1 to 29; null for any other type (type 0 is the
// plain read, which takes no parameter). Cost: one table lookup.
const ShapeKernelSlot* ShapeKernelForType(int32_t shapeType);

}  // namespace zkernel
