// The instruction-set level the kernel slots choose their builds by.
#pragma once

#include <cstdint>

#include "platform/ZCpuFeatures.h"

// This processor's level 0..9 (see ZCpuFeatures::Level), detected on the
// first call and cached without a lock; any thread, any time.
int32_t GetCpuFeatureLevel();

// The build a level runs: AVX-512 above 8, AVX2 at 8, SSE below.
ZCpuTier KernelTierForLevel(int32_t level);

// Test hook: report `level` from now on, as if the processor had it; -1
// detects the real level again. Slots that already chose keep their build
// until they are reset (ZKernelSlot::Reset).
void ForceCpuFeatureLevel(int32_t level);
