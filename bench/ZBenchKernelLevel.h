// A benchmark's hold on the kernel level: while it lives every kernel slot
// runs the build of one processor level; a level the processor lacks skips
// the benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "dsp/kernels/ZCpuFeatureLevel.h"
#include "dsp/kernels/ZVectorKernelTable.h"
#include "platform/ZCpuFeatures.h"

namespace zbench {

class KernelLevel {
 public:
  KernelLevel(benchmark::State& state, int32_t level) : usable_(ZCpuFeatures::Current().Level() >= level) {
    if (!usable_) {
      state.SkipWithError("the processor lacks this level");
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

}  // namespace zbench
