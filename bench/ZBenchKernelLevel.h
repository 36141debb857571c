// A benchmark's hold on the kernel level: while it lives every kernel slot
// runs the build of one processor level; a level the processor lacks skips
// the benchmark (a skip line, ZBenchSkip.h). And the skip of a benchmark of
// one build the processor lacks.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/ZBenchSkip.h"
#include "dsp/kernels/ZCpuFeatureLevel.h"
#include "dsp/kernels/ZVectorKernelTable.h"
#include "platform/ZCpuFeatures.h"

namespace zbench {

class KernelLevel {
 public:
  KernelLevel(benchmark::State& state, int32_t level) : usable_(ZCpuFeatures::Current().Level() >= level) {
    if (!usable_) {
      Skip(state, "the processor lacks this level");
      return;
    }
    ForceCpuFeatureLevel(level);
    zkernel::ResetAllKernelSlots();
  }
  ~KernelLevel() {
    if (!usable_) return;
    ForceCpuFeatureLevel(-1);
    zkernel::ResetAllKernelSlots();
  }
  KernelLevel(const KernelLevel&) = delete;
  KernelLevel& operator=(const KernelLevel&) = delete;
  bool Usable() const { return usable_; }

 private:
  bool usable_;
};

// Whether the processor lacks `tier`'s build; if so, the benchmark is
// skipped, saying so ("AVX-512 not measured on this processor"): the kernel
// tests check such a build through its emulation, but its speed shows only
// where it runs.
inline bool SkipsBuild(benchmark::State& state, ZCpuTier tier) {
  const int32_t level = ZCpuFeatures::Current().Level();
  if (tier == ZCpuTier::AVX512 && level < 9) {
    Skip(state, "AVX-512 not measured on this processor");
    return true;
  }
  if (tier == ZCpuTier::AVX2 && level < 8) {
    Skip(state, "AVX2 not measured on this processor");
    return true;
  }
  return false;
}

}  // namespace zbench
