// A cyclic wavetable (8192 samples and the guards at -1, 8192 and 8193)
// flush against an inaccessible page, for the tests that prove a kernel
// reads nothing outside the guarded table: a read one sample past the last
// guard (or before the first, with Flush::kStart) faults.
#pragma once

#include <cstdint>
#include <functional>

#include "dsp/kernels/ZWavetableKernels.h"
#include "tests/support/ZFencedFloats.h"

namespace kerneltest {

class FencedWavetable {
 public:
  using Flush = testsupport::ZFencedFloats::Flush;

  FencedWavetable(Flush flush, const std::function<float(int32_t)>& sample)
      : cells_(kWavetableLength + 3, flush) {
    float* s = cells_.data() + 1;
    for (int32_t k = 0; k < kWavetableLength; ++k) s[k] = sample(k);
    s[-1] = s[kWavetableLength - 1];
    s[kWavetableLength] = s[0];
    s[kWavetableLength + 1] = s[1];
    ref_.samples = s;
  }

  const WavetableRef* ref() const { return &ref_; }
  const float* samples() const { return ref_.samples; }

 private:
  testsupport::ZFencedFloats cells_;
  WavetableRef ref_;
};

}  // namespace kerneltest
