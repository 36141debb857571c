// AVX2 build of the AlphaBlend row (see ZPixelBlendKernel.h).
// Declaration only: the slot file that includes this has no ISA flags.
#pragma once

#include <cstdint>

namespace zkernel::avx2 {

void AlphaBlendRow(uint32_t* d, const uint32_t* s, int32_t count, uint32_t alpha);

}  // namespace zkernel::avx2
