// What the DSP benchmarks share: a repeatable noise block and the plain
// scalar section loop that the kernels are measured against.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dsp/ZFilterSection.h"

namespace zbench {

// n values of uniform noise in [-1, 1) from a fixed linear congruential
// sequence.
inline std::vector<float> Noise(int32_t n) {
  std::vector<float> in(static_cast<size_t>(n));
  uint32_t seed = 1;
  for (float& v : in) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
  }
  return in;
}

// One section over a block as one would write it without the kernel
// table: direct form I in double, float in and out (in may equal out).
inline void PlainSection(const ZFilterSection& s, ZFilterSectionState& st, const float* in, float* out, int32_t n) {
  double x1 = st.x1, x2 = st.x2, y1 = st.y1, y2 = st.y2;
  for (int32_t i = 0; i < n; ++i) {
    const double x = in[i];
    const double y = s.b0 * x + s.b1 * x1 + s.b2 * x2 + s.p1 * y1 + s.p2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    out[i] = static_cast<float>(y);
  }
  st.x1 = x1, st.x2 = x2, st.y1 = y1, st.y2 = y2;
}

// Items = samples of one channel processed per iteration, and the time per
// sample in ns as the counter ns_per_sample. Returns the samples counted.
inline double ReportSamples(benchmark::State& state, double samplesPerIteration) {
  const double samples = static_cast<double>(state.iterations()) * samplesPerIteration;
  state.SetItemsProcessed(static_cast<int64_t>(samples));
  state.counters["ns_per_sample"] =
      benchmark::Counter(samples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  return samples;
}

}  // namespace zbench
