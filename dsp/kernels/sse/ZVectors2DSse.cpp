/*
 * Scales to unit length, or turns by 90 degrees, n vectors stored as interleaved x, y pairs.
 */
#include "dsp/kernels/sse/ZVectors2DSse.h"

#include <cmath>

namespace zkernel::sse {

void NormalizeVectors2D(double* dst, const double* src, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const double x = src[2 * i];
    const double y = src[2 * i + 1];
    const double squared = x * x + y * y;
    // The floor keeps a zero vector at zero instead of 0/0; shorter inputs than 1e-5 stay below
    // unit length: (1e-6, 0) gives (0.1, 0).
    const double length = std::sqrt(squared > 1e-10 ? squared : 1e-10);
    dst[2 * i] = x / length;
    dst[2 * i + 1] = y / length;
  }
}

void RotateVectors2D(double* dst, const double* src, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const double x = src[2 * i];
    const double y = src[2 * i + 1];
    // (3, 4) becomes (-4, 3); both components are read beforehand, so dst may equal src.
    dst[2 * i] = -y;
    dst[2 * i + 1] = x;
  }
}

}  // namespace zkernel::sse
