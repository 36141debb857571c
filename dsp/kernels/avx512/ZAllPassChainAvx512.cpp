// The all-pass chain's AVX-512 build: eight sections to a vector, the AVX2
// build's wavefront (avx2/ZAllPassChainAvx2.cpp) in registers twice as
// wide. Each lane computes what the other builds' lanes compute, with the
// same operations in the same order and nothing fused, so every build
// gives the same bits. A step's recursion waits about twenty cycles for
// the step before (the lane rotate, a subtract, a multiply, two adds, the
// limit) whatever the width, so what the wider vectors buy is the steps:
// the product's 32 sections run as one wave of four vectors (m + 30 steps
// for an m-sample chunk) instead of two of sixteen sections
// (2 * (m + 14)), and the 32 registers hold every history. A wave whose
// size is not a multiple of eight leaves the top lanes of its last vector
// empty: zero coefficients and histories, computed and never stored.
#include "dsp/kernels/avx512/ZAllPassChainAvx512.h"

#include <immintrin.h>

#include <cstdint>
#include <utility>

namespace zkernel::avx512 {

namespace {

#include "dsp/kernels/ZAllPassChainFrame.h"

inline __m512d ChainLimit(__m512d y) {
  return _mm512_min_pd(_mm512_set1_pd(kChainLimit), _mm512_max_pd(_mm512_set1_pd(-kChainLimit), y));
}

// (a7, b0 .. b6): the last lane of a before the first seven of b, one
// two-source permute.
inline __m512d ShiftedIn(__m512d a, __m512d b) {
  return _mm512_permutex2var_pd(a, _mm512_set_epi64(14, 13, 12, 11, 10, 9, 8, 7), b);
}

// A wave of g sections in R vectors over one chunk, in one loop of steps
// t = 0 .. m + g - 2: at step t section j works on sample t - j. Where
// that sample lies outside the chunk the lane is computed but not kept (a
// masked move leaves its history as it was), so the wave fills and drains
// in vectors. The vectors run highest first, each reading its neighbour's
// output of the step before; the last section's output (lane g - 1) goes
// back into data behind the first section's read.
template <int32_t R, int32_t... K>
void RunWaveOf(Wave& w, double* data, int32_t m, int32_t g, std::integer_sequence<int32_t, K...>) {
  __m512d x1[R], x2[R], y1[R], y2[R];
  ((x1[K] = _mm512_loadu_pd(w.x1 + 8 * K), x2[K] = _mm512_loadu_pd(w.x2 + 8 * K),
    y1[K] = _mm512_loadu_pd(w.y1 + 8 * K), y2[K] = _mm512_loadu_pd(w.y2 + 8 * K)),
   ...);
  // The lane of the last section, moved to lane 0 for the store.
  const __m512i lastLane = _mm512_set1_epi64(g - 1 - 8 * (R - 1));
  // The coefficients stay in memory, read as operands: the histories take
  // the registers.
  const double* b0 = w.b0;
  const double* b1 = w.b1;
  auto step = [&]<int32_t k, bool kGuarded>(int32_t t, uint64_t kept) __attribute__((always_inline)) {
    constexpr int32_t r = R - 1 - k;
    // A vector none of whose sections keeps this step (the top ones while
    // the wave fills, the bottom ones while it drains) is left out: its
    // results would all be dropped by the masked moves, and its neighbour
    // reads its histories, which stay as they were either way. At 32-sample
    // blocks this leaves out 96 of the four vectors' 248 vector steps.
    const __mmask8 on = static_cast<__mmask8>(kept >> (8 * r));
    if (kGuarded && on == 0) return;
    __m512d x;
    if constexpr (r == 0) {
      x = ShiftedIn(kGuarded && t >= m ? _mm512_setzero_pd() : _mm512_set1_pd(data[t]), y1[0]);
    } else {
      x = ShiftedIn(y1[r - 1], y1[r]);
    }
    const __m512d y = ChainLimit(
        _mm512_add_pd(_mm512_add_pd(x2[r], _mm512_mul_pd(_mm512_loadu_pd(b1 + 8 * r), _mm512_sub_pd(x1[r], y1[r]))),
                      _mm512_mul_pd(_mm512_loadu_pd(b0 + 8 * r), _mm512_sub_pd(x, y2[r]))));
    if constexpr (kGuarded) {
      x2[r] = _mm512_mask_mov_pd(x2[r], on, x1[r]);
      x1[r] = _mm512_mask_mov_pd(x1[r], on, x);
      y2[r] = _mm512_mask_mov_pd(y2[r], on, y1[r]);
      y1[r] = _mm512_mask_mov_pd(y1[r], on, y);
    } else {
      x2[r] = x1[r], x1[r] = x, y2[r] = y1[r], y1[r] = y;
    }
  };
  auto run = [&]<bool kGuarded>(int32_t t) __attribute__((always_inline)) {
    // Section j keeps its step when t - m + 1 <= j <= t: one bit a lane,
    // in integer registers (j < 40).
    uint64_t kept = 0;
    if constexpr (kGuarded) {
      const int32_t from = t - m + 1;
      kept = (t >= 63 ? ~uint64_t{0} : (uint64_t{2} << t) - 1) & ~(from <= 0 ? 0 : (uint64_t{1} << from) - 1);
    }
    (step.template operator()<K, kGuarded>(t, kept), ...);
    if (!kGuarded || t >= g - 1)
      _mm_store_sd(data + t - g + 1, _mm512_castpd512_pd128(_mm512_permutexvar_pd(lastLane, y1[R - 1])));
  };
  const int32_t last = m + g - 2;
  int32_t t = 0;
  for (; t <= last && t < g - 1; ++t) run.template operator()<true>(t);
  for (; t < m; ++t) run.template operator()<false>(t);
  for (; t <= last; ++t) run.template operator()<true>(t);
  ((_mm512_storeu_pd(w.x1 + 8 * K, x1[K]), _mm512_storeu_pd(w.x2 + 8 * K, x2[K]),
    _mm512_storeu_pd(w.y1 + 8 * K, y1[K]), _mm512_storeu_pd(w.y2 + 8 * K, y2[K])),
   ...);
}

// Waves of up to 40 sections (five vectors: twenty histories, five lane
// indices and the constants fill the 32 registers), a longer chain cut
// evenly (100 as 34, 33, 33).
constexpr int32_t kMaxVectors = 5;
static_assert(8 * kMaxVectors <= kMaxWave, "the wave's arrays hold every lane of its vectors");

int32_t WaveSize(int32_t left) {
  const int32_t most = 8 * kMaxVectors;
  const int32_t waves = (left + most - 1) / most;
  return (left + waves - 1) / waves;
}

// A lone section has nothing to overlap with: its scalar steps.
void RunWaveOfSize(int32_t g, Wave& w, double* data, int32_t m) {
  if (g == 1) {
    RunSequential(w, data, m);
    return;
  }
  const int32_t vectors = (g + 7) / 8;
  for (int32_t j = g; j < 8 * vectors; ++j) w.x1[j] = w.x2[j] = w.y1[j] = w.y2[j] = w.b0[j] = w.b1[j] = 0.0;
  switch (vectors) {
    case 1: RunWaveOf<1>(w, data, m, g, std::make_integer_sequence<int32_t, 1>{}); break;
    case 2: RunWaveOf<2>(w, data, m, g, std::make_integer_sequence<int32_t, 2>{}); break;
    case 3: RunWaveOf<3>(w, data, m, g, std::make_integer_sequence<int32_t, 3>{}); break;
    case 4: RunWaveOf<4>(w, data, m, g, std::make_integer_sequence<int32_t, 4>{}); break;
    default: RunWaveOf<5>(w, data, m, g, std::make_integer_sequence<int32_t, 5>{}); break;
  }
}

}  // namespace

void ProcessAllPassChain(const ZFilterSection* sections, ZFilterSectionState* states, int32_t count, const float* in,
                         float* out, int32_t n) {
  RunChain(sections, states, count, in, out, n);
}

}  // namespace zkernel::avx512
