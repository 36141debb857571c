// Arrays of 2-D vectors, (x, y) pairs of doubles: the normals of the OpenGL
// drawer's thick polylines.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

// dst[i] = src[i] / sqrt(max(x * x + y * y, 1e-10)) for the n pairs (2n
// doubles); dst may be exactly src. A zero vector stays zero.
extern ZKernelSlot<void(double* dst, const double* src, int32_t n)> NormalizeVectors2D;
// dst[i] = (-y, x): a quarter turn of each of the n pairs; dst may be
// exactly src.
extern ZKernelSlot<void(double* dst, const double* src, int32_t n)> RotateVectors2D;
// Cost: a square root and a division a pair, or two moves; the SSE build
// serves every tier (nothing here runs on the audio thread).

}  // namespace zkernel
