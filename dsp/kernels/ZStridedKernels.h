// Strided and interleaved transfers between packed and strided layouts:
// slots of the vector kernel table (see ZKernelSlot.h).
//
// Common to all: counts <= 0 do nothing; no alignment needed; values are
// moved (or added) as they are, NaNs included, so every build gives the
// same bits. Cost: one load and one store per output (plus one add when
// accumulating); no allocation, no locks. The AVX2 and AVX-512 builds take
// strides 2 and 4 from whole loads and every other one pick by pick; none
// reads an element other than src[i * stride].
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

// DeinterleaveStereo(left, right, interleaved, count)
//   count counts the interleaved floats; for k < count/2:
//   left[k] = interleaved[2k], right[k] = interleaved[2k + 1]. A count
//   below 2 writes nothing; an odd last float is ignored. left or right
//   may be the interleaved array itself (it then ends up holding that
//   channel in its first count/2 floats).
extern ZKernelSlot<void(float*, float*, const float*, int32_t)> DeinterleaveStereo;

// ExtractStrided(dst, src, n, stride)
//   dst[i] = src[i * stride]. The stride is a signed element distance:
//   0 repeats src[0], a negative stride walks backwards from src. The
//   caller keeps every src[i * stride] inside its array; nothing checks.
//   dst may be src itself. Oversampling factors 2..256 take dedicated
//   paths; stride 1 is a copy.
extern ZKernelSlot<void(float*, const float*, int32_t, int32_t)> ExtractStrided;

// AccumulateStrided(dst, src, n, stride)
//   dst[i] = dst[i] + src[i * stride], otherwise as ExtractStrided; dst
//   may be src itself only with stride 1 (which doubles it).
extern ZKernelSlot<void(float*, const float*, int32_t, int32_t)> AccumulateStrided;

}  // namespace zkernel
