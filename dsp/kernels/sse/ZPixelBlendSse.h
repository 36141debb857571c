// SSE2 build of the AlphaBlend row (see ZPixelBlendKernel.h); reached only
// through its slot.
#pragma once

#include <cstdint>

namespace zkernel::sse {

void AlphaBlendRow(uint32_t* d, const uint32_t* s, int32_t count, uint32_t alpha);

}  // namespace zkernel::sse
