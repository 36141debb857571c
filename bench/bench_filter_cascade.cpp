// Throughput of the filter cascade kernel in samples per second per
// section (items = samples x sections), for cascades of 1 to 10 sections
// over 512-sample blocks, run as separate sections and as combined pairs,
// against a plain scalar biquad loop (double state, no limiting) over the
// same sections.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dsp/ZFilterButterworth.h"
#include "dsp/ZFilterSection.h"
#include "dsp/kernels/ZFilterKernels.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;

// A Butterworth low-pass cascade of n sections, the oversampler's kind.
std::vector<ZFilterSection> Butterworth(int32_t n, bool pairable) {
  std::vector<ZFilterSection> sections(n);
  for (int32_t k = 0; k < n; ++k) {
    sections[k].Design(ZFilterSectionType::LowPass, 0.0, 10000.0, kRate, ButterworthSectionTable[n - 1].q[k]);
  }
  sections[0].pairable = pairable ? 1 : 0;
  return sections;
}

std::vector<float> Signal() {
  std::vector<float> in(kBlock);
  uint32_t seed = 1;
  for (float& v : in) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
  }
  return in;
}

void Cascade(benchmark::State& state, bool pairs) {
  const auto n = static_cast<int32_t>(state.range(0));
  std::vector<ZFilterSection> sections = Butterworth(n, pairs);
  std::vector<ZFilterSectionState> states(n);
  const std::vector<float> in = Signal();
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    zkernel::ProcessFilterCascade(sections.data(), states.data(), n, in.data(), out.data(), kBlock, true);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock * n);
}

void CascadeSeparate(benchmark::State& state) { Cascade(state, false); }
void CascadePaired(benchmark::State& state) { Cascade(state, true); }

// The loop one would write without the kernel table: section after section
// over the block, direct form I in double, float in and out.
void ScalarBiquadLoop(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const std::vector<ZFilterSection> sections = Butterworth(n, false);
  std::vector<ZFilterSectionState> states(n);
  const std::vector<float> in = Signal();
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    const float* src = in.data();
    for (int32_t k = 0; k < n; ++k) {
      const ZFilterSection& s = sections[k];
      ZFilterSectionState& st = states[k];
      double x1 = st.x1, x2 = st.x2, y1 = st.y1, y2 = st.y2;
      for (int32_t i = 0; i < kBlock; ++i) {
        const double x = src[i];
        const double y = s.b0 * x + s.b1 * x1 + s.b2 * x2 + s.p1 * y1 + s.p2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        out[i] = static_cast<float>(y);
      }
      st.x1 = x1, st.x2 = x2, st.y1 = y1, st.y2 = y2;
      src = out.data();
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock * n);
}

}  // namespace

BENCHMARK(CascadeSeparate)->Arg(1)->Arg(2)->Arg(4)->Arg(10);
BENCHMARK(CascadePaired)->Arg(2)->Arg(4)->Arg(10);
BENCHMARK(ScalarBiquadLoop)->Arg(1)->Arg(2)->Arg(4)->Arg(10);
