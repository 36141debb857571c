// Modulation-apply kernels: apply one modulation source to a block of
// per-sample parameter values x, in place, with a depth `amount`. Slots of
// the vector kernel table (see ZKernelSlot.h).
//
// Common to all: n <= 0 changes nothing; all arithmetic is float, each step
// rounded (a multiply and an add are never fused in the reference build);
// src is read only and must be a different array from x. The AVX2 and
// AVX-512 builds equal the SSE build bit for bit, except that they fuse
// ModMultiply (t = x - src x, then x - amount t, each rounded once) and
// ModSubtract (x - src amount rounded once): those stay within 2 ulps of
// the larger of |x| and the size of what they add, |amount| (|x| + |src x|)
// and |amount src|. With amount 0 every
// form leaves x unchanged (for finite values); with amount 1 the raise and
// lower forms give max and min (to within the rounding of x + (m - x)).
// Cost: n multiplies and about two adds (plus one compare for max/min), no
// allocation, no branch per element.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

// Constant source `value` for the whole block: (x, n, value, amount).
using ModConstantKernel = void(float*, int32_t, float, float);
// Source varying per sample: (x, src, n, amount).
using ModArrayKernel = void(float*, const float*, int32_t, float);

// x[i] = x[i] + c, c = float(value * amount) once for the block.
extern ZKernelSlot<ModConstantKernel> ModAddConstant;
// x[i] = x[i] - c, c as above.
extern ZKernelSlot<ModConstantKernel> ModSubtractConstant;
// x[i] = x[i] + (m - x[i]) * amount, m = value > x[i] ? value : x[i]
// (a NaN value leaves x as it is).
extern ZKernelSlot<ModConstantKernel> ModMaxConstant;
// x[i] = x[i] + (m - x[i]) * amount, m = value < x[i] ? value : x[i].
extern ZKernelSlot<ModConstantKernel> ModMinConstant;

// x[i] = x[i] + (src[i] * x[i] - x[i]) * amount
// (amount 1: x * src; amount 0.5: x * (1 + src) / 2; fused in the wide
// builds).
extern ZKernelSlot<ModArrayKernel> ModMultiply;
// x[i] = x[i] + src[i] * amount: the operation of AddScaled, with its
// builds, in a slot of its own for the modulation's add mode.
extern ZKernelSlot<ModArrayKernel> ModAddScaled;
// x[i] = x[i] - src[i] * amount (fused in the wide builds).
extern ZKernelSlot<ModArrayKernel> ModSubtract;
// x[i] = x[i] + (m - x[i]) * amount, m = src[i] > x[i] ? src[i] : x[i]
// (a NaN in src leaves that element of x as it is).
extern ZKernelSlot<ModArrayKernel> ModMax;
// x[i] = x[i] + (m - x[i]) * amount, m = src[i] < x[i] ? src[i] : x[i].
extern ZKernelSlot<ModArrayKernel> ModMin;

}  // namespace zkernel
