// SSE2 build of the strided and interleaved transfers; reached only through
// their slots (ZStridedKernels.h).
#pragma once

#include <cstdint>

namespace zkernel::sse {

void DeinterleaveStereo(float* left, float* right, const float* interleaved, int32_t count);
void ExtractStrided(float* dst, const float* src, int32_t n, int32_t stride);
void AccumulateStrided(float* dst, const float* src, int32_t n, int32_t stride);

}  // namespace zkernel::sse
