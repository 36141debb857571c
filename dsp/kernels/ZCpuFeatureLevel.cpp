#include "dsp/kernels/ZCpuFeatureLevel.h"

#include <atomic>

namespace {

// -1 until detected. Every value a reader can see is a valid level, so a
// race on the first detection only costs a second CPUID.
std::atomic<int32_t> gLevel{-1};

}  // namespace

int32_t GetCpuFeatureLevel() {
  int32_t level = gLevel.load(std::memory_order_relaxed);
  if (level >= 0) return level;
  level = ZCpuFeatures::Current().Level();
  gLevel.store(level, std::memory_order_relaxed);
  return level;
}

ZCpuTier KernelTierForLevel(int32_t level) {
  if (level > 8) return ZCpuTier::AVX512;
  if (level == 8) return ZCpuTier::AVX2;
  return ZCpuTier::SSE;
}

void ForceCpuFeatureLevel(int32_t level) {
  gLevel.store(level < 0 ? -1 : (level > 9 ? 9 : level), std::memory_order_relaxed);
}
