// The all-pass chain's SSE2 build (see dsp/ZAllPassChain.h), two sections
// to a vector in waves of up to twelve, and the entry points, which take
// the AVX2 or AVX-512 build where the processor's level has it.
#include <emmintrin.h>

#include <algorithm>
#include <utility>

#include "dsp/ZAllPassChain.h"
#include "dsp/kernels/ZCpuFeatureLevel.h"
#include "dsp/kernels/avx2/ZAllPassChainAvx2.h"
#include "dsp/kernels/avx512/ZAllPassChainAvx512.h"

namespace zfilter {

namespace {

#include "dsp/kernels/ZAllPassChainFrame.h"

inline __m128d ChainLimit(__m128d y) {
  return _mm_min_pd(_mm_set1_pd(kChainLimit), _mm_max_pd(_mm_set1_pd(-kChainLimit), y));
}

// The steady part of a wave of R vectors of two sections. The vectors run
// highest first, so each reads its neighbour's output of the step before
// (its y1) before the neighbour moves on. The last section's output goes
// back into data behind the first section's read.
template <int32_t R, int32_t... K>
void RunSteadyOf(Wave& w, double* data, int32_t m, std::integer_sequence<int32_t, K...>) {
  constexpr int32_t G = 2 * R;
  __m128d x1[R], x2[R], y1[R], y2[R], b0[R], b1[R];
  ((x1[K] = _mm_load_pd(w.x1 + 2 * K), x2[K] = _mm_load_pd(w.x2 + 2 * K), y1[K] = _mm_load_pd(w.y1 + 2 * K),
    y2[K] = _mm_load_pd(w.y2 + 2 * K), b0[K] = _mm_load_pd(w.b0 + 2 * K), b1[K] = _mm_load_pd(w.b1 + 2 * K)),
   ...);
  // The k-th call of a step runs vector R - 1 - k. Forced inline, with
  // constant indices only, so that the histories stay in registers.
  auto step = [&]<int32_t k>(int32_t t) __attribute__((always_inline)) {
    constexpr int32_t r = R - 1 - k;
    __m128d x;
    if constexpr (r == 0) {
      x = _mm_shuffle_pd(_mm_load_sd(data + t), y1[0], 0);
    } else {
      x = _mm_shuffle_pd(y1[r - 1], y1[r], 1);
    }
    const __m128d y = ChainLimit(_mm_add_pd(_mm_add_pd(x2[r], _mm_mul_pd(b1[r], _mm_sub_pd(x1[r], y1[r]))),
                                            _mm_mul_pd(b0[r], _mm_sub_pd(x, y2[r]))));
    x2[r] = x1[r], x1[r] = x, y2[r] = y1[r], y1[r] = y;
  };
  for (int32_t t = G - 1; t < m; ++t) {
    (step.template operator()<K>(t), ...);
    _mm_storeh_pd(data + t - G + 1, y1[R - 1]);
  }
  ((_mm_store_pd(w.x1 + 2 * K, x1[K]), _mm_store_pd(w.x2 + 2 * K, x2[K]), _mm_store_pd(w.y1 + 2 * K, y1[K]),
    _mm_store_pd(w.y2 + 2 * K, y2[K])),
   ...);
}

template <int32_t G>
void RunSteady(Wave& w, double* data, int32_t m) {
  RunSteadyOf<G / 2>(w, data, m, std::make_integer_sequence<int32_t, G / 2>{});
}

// A step's recursions wait about 14 cycles for the step before (subtract,
// multiply, two adds, the limit), so the more of them overlap the better,
// until the histories no longer fit the sixteen registers: twelve measured
// best (against eight and sixteen), whatever the chunk's length.
int32_t WaveSize(int32_t left, int32_t) {
  return left >= 12 ? 12 : left >= 8 ? 8 : left >= 6 ? 6 : left >= 4 ? 4 : left >= 2 ? 2 : 1;
}

void RunWaveOfSize(int32_t g, Wave& w, double* data, int32_t m) {
  switch (g) {
    case 12: RunWave<12>(w, data, m); break;
    case 8: RunWave<8>(w, data, m); break;
    case 6: RunWave<6>(w, data, m); break;
    case 4: RunWave<4>(w, data, m); break;
    case 2: RunWave<2>(w, data, m); break;
    default: RunSequential(w, data, m); break;
  }
}

}  // namespace

bool IsAllPassChain(const ZFilterSection* sections, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    const ZFilterSection& s = sections[k];
    if (!(s.b2 == 1.0 && s.p1 == -s.b1 && s.p2 == -s.b0)) return false;
  }
  return true;
}

void ZAllPassChainDesign::Design(const ZFilterSection* sections, int32_t sectionCount) {
  count = std::clamp(sectionCount, 0, kMaxChainSections);
  for (int32_t k = 0; k < kChainRoom; ++k) {
    b0[k] = k < count ? sections[k].b0 : 0.0;
    b1[k] = k < count ? sections[k].b1 : 0.0;
  }
}

void ZAllPassChainHistory::Load(const ZFilterSectionState* states, int32_t count) {
  for (int32_t k = 0; k < std::min(count, kChainRoom); ++k)
    x1[k] = states[k].x1, x2[k] = states[k].x2, y1[k] = states[k].y1, y2[k] = states[k].y2;
}

void ZAllPassChainHistory::Store(ZFilterSectionState* states, int32_t count) const {
  for (int32_t k = 0; k < std::min(count, kChainRoom); ++k) states[k] = ZFilterSectionState{y1[k], x1[k], y2[k], x2[k]};
}

void ProcessAllPassChainBuild(ZCpuTier tier, const ZAllPassChainDesign& design, ZAllPassChainHistory& history,
                              const float* in, float* out, int32_t n) {
  if (tier >= ZCpuTier::AVX512)
    zkernel::avx512::ProcessAllPassChain(design, history, in, out, n);
  else if (tier >= ZCpuTier::AVX2)
    zkernel::avx2::ProcessAllPassChain(design, history, in, out, n);
  else
    RunChain(design, history, in, out, n);
}

void ProcessAllPassChain(const ZAllPassChainDesign& design, ZAllPassChainHistory& history, const float* in,
                         float* out, int32_t n) {
  ProcessAllPassChainBuild(KernelTierForLevel(GetCpuFeatureLevel()), design, history, in, out, n);
}

}  // namespace zfilter
