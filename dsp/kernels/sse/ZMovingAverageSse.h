// SSE2 build of the moving average kernel; reached only through its slot.
#pragma once

#include <cstdint>

namespace zkernel::sse {

void MovingAverage(float* dst, const float* src, int32_t n, int32_t length, bool clampNegatives);

}  // namespace zkernel::sse
