// The all-pass chain's AVX2 build: four sections to a vector. Each lane
// computes what the SSE2 build's lanes compute, with the same operations
// in the same order and nothing fused, so the two builds give the same
// bits. A step moves every section's last output one lane up the chain: a
// lane rotate across the vector's halves (a 128-bit permute and a shuffle)
// adds about four cycles to the step's recursion, and four sections to a
// vector keep twice as many in flight as the SSE2 build.
#include "dsp/kernels/avx2/ZAllPassChainAvx2.h"

#include <immintrin.h>

#include <utility>

namespace zkernel::avx2 {

namespace {

#include "dsp/kernels/ZAllPassChainFrame.h"

inline __m256d ChainLimit(__m256d y) {
  return _mm256_min_pd(_mm256_set1_pd(kChainLimit), _mm256_max_pd(_mm256_set1_pd(-kChainLimit), y));
}

// (a3, b0, b1, b2): the last lane of a before the first three of b.
inline __m256d ShiftedIn(__m256d a, __m256d b) {
  return _mm256_shuffle_pd(_mm256_permute2f128_pd(a, b, 0x21), b, 0x5);
}

// A wave of R vectors of four sections over one chunk, in one loop of
// steps t = 0 .. m + G - 2: at step t section j works on sample t - j.
// Where that sample lies outside the chunk (the filling and draining steps
// at either end, and every step of a chunk shorter than the wave) the
// section's lane is computed but not kept: a blend leaves its history as it
// was. So the wave fills and drains in vectors too, which matters at short
// blocks, where scalar filling would cost more than the steady steps. The
// vectors run highest first, each reading its neighbour's output of the
// step before; the last section's output goes back into data behind the
// first section's read.
template <int32_t R, int32_t... K>
void RunWaveOf(Wave& w, double* data, int32_t m, std::integer_sequence<int32_t, K...>) {
  constexpr int32_t G = 4 * R;
  __m256d x1[R], x2[R], y1[R], y2[R], index[R];
  ((x1[K] = _mm256_load_pd(w.x1 + 4 * K), x2[K] = _mm256_load_pd(w.x2 + 4 * K), y1[K] = _mm256_load_pd(w.y1 + 4 * K),
    y2[K] = _mm256_load_pd(w.y2 + 4 * K), index[K] = _mm256_set_pd(4 * K + 3, 4 * K + 2, 4 * K + 1, 4 * K)),
   ...);
  // The coefficients stay in memory, read as operands: the histories take
  // the registers. They are read from a copy on the stack beside the chunk,
  // a vector move each, rather than from the chain's own arrays, whose
  // addresses may match the chunk's stores in their low bits (the AVX-512
  // build's wave ran about a fifth slower so).
  alignas(32) double b0[G], b1[G];
  ((_mm256_store_pd(b0 + 4 * K, _mm256_load_pd(w.b0 + 4 * K)),
    _mm256_store_pd(b1 + 4 * K, _mm256_load_pd(w.b1 + 4 * K))),
   ...);
  // Vector r's input at step t (past: the step lies beyond the chunk's
  // last sample) and its output for that input.
  auto input = [&]<int32_t r>(int32_t t, bool past) __attribute__((always_inline)) {
    if constexpr (r == 0) {
      return ShiftedIn(past ? _mm256_setzero_pd() : _mm256_broadcast_sd(data + t), y1[0]);
    } else {
      return ShiftedIn(y1[r - 1], y1[r]);
    }
  };
  auto output = [&]<int32_t r>(__m256d x) __attribute__((always_inline)) {
    return ChainLimit(
        _mm256_add_pd(_mm256_add_pd(x2[r], _mm256_mul_pd(_mm256_load_pd(b1 + 4 * r), _mm256_sub_pd(x1[r], y1[r]))),
                      _mm256_mul_pd(_mm256_load_pd(b0 + 4 * r), _mm256_sub_pd(x, y2[r]))));
  };
  auto step = [&]<int32_t k, bool kGuarded>(int32_t t, __m256d upper, __m256d lower) __attribute__((always_inline)) {
    constexpr int32_t r = R - 1 - k;
    // A vector none of whose sections keeps this step (the top ones while
    // the wave fills, the bottom ones while it drains) is left out: the
    // blends would drop all its results, and its neighbour reads its
    // histories, which stay as they were either way.
    if (kGuarded && (t < 4 * r || t - m + 1 > 4 * r + 3)) return;
    const __m256d x = input.template operator()<r>(t, kGuarded && t >= m);
    const __m256d y = output.template operator()<r>(x);
    if constexpr (kGuarded) {
      // Section j keeps its step when t - m + 1 <= j <= t.
      const __m256d on =
          _mm256_and_pd(_mm256_cmp_pd(index[r], upper, _CMP_LE_OQ), _mm256_cmp_pd(index[r], lower, _CMP_GE_OQ));
      x2[r] = _mm256_blendv_pd(x2[r], x1[r], on);
      x1[r] = _mm256_blendv_pd(x1[r], x, on);
      y2[r] = _mm256_blendv_pd(y2[r], y1[r], on);
      y1[r] = _mm256_blendv_pd(y1[r], y, on);
    } else {
      x2[r] = x1[r], x1[r] = x, y2[r] = y1[r], y1[r] = y;
    }
  };
  auto run = [&]<bool kGuarded>(int32_t t) __attribute__((always_inline)) {
    const __m256d upper = _mm256_set1_pd(static_cast<double>(t));
    const __m256d lower = _mm256_set1_pd(static_cast<double>(t - m + 1));
    (step.template operator()<K, kGuarded>(t, upper, lower), ...);
    if (!kGuarded || t >= G - 1) _mm_storeh_pd(data + t - G + 1, _mm256_extractf128_pd(y1[R - 1], 1));
  };
  // A filling step t = T or a draining step t = m + T of a chunk of at
  // least G - 1 samples, its guards known here: the filling keeps sections
  // 0 .. T, the draining T + 1 .. G - 1. A vector none of whose sections
  // keeps the step is left out, one all of whose sections keep it runs as
  // a steady step, and only the vector that holds the edge blends, by an
  // immediate mask: the same lanes kept as the general guard keeps,
  // without its compares, blends of whole vectors and branches. This is
  // most of a short block's cost: at 32 samples 38 of a 20-section wave's
  // 51 steps fill or drain (about 2.9 k of 9 k instructions saved a call).
  auto edge = [&]<int32_t k, int32_t T, bool kDrain>() __attribute__((always_inline)) {
    constexpr int32_t r = R - 1 - k;
    constexpr int32_t low = kDrain ? T + 1 : 0, high = kDrain ? G - 1 : T;
    if constexpr (4 * r <= high && 4 * r + 3 >= low) {
      constexpr int32_t mask = [] {
        int32_t lanes = 0;
        for (int32_t l = 0; l < 4; ++l) lanes |= (4 * r + l >= low && 4 * r + l <= high ? 1 : 0) << l;
        return lanes;
      }();
      const __m256d x = input.template operator()<r>(T, kDrain);
      const __m256d y = output.template operator()<r>(x);
      if constexpr (mask == 0xF) {
        x2[r] = x1[r], x1[r] = x, y2[r] = y1[r], y1[r] = y;
      } else {
        x2[r] = _mm256_blend_pd(x2[r], x1[r], mask);
        x1[r] = _mm256_blend_pd(x1[r], x, mask);
        y2[r] = _mm256_blend_pd(y2[r], y1[r], mask);
        y1[r] = _mm256_blend_pd(y1[r], y, mask);
      }
    }
  };
  // The draining steps write back the chunk's last G - 1 samples.
  double* const tail = data + (m - (G - 1));
  auto edgeStep = [&]<int32_t T, bool kDrain>() __attribute__((always_inline)) {
    (edge.template operator()<K, T, kDrain>(), ...);
    if constexpr (kDrain) _mm_storeh_pd(tail + T, _mm256_extractf128_pd(y1[R - 1], 1));
  };
  auto edges = [&]<bool kDrain, int32_t... T>(std::integer_sequence<int32_t, T...>) __attribute__((always_inline)) {
    (edgeStep.template operator()<T, kDrain>(), ...);
  };
  if (m >= G - 1) {
    edges.template operator()<false>(std::make_integer_sequence<int32_t, G - 1>{});
    for (int32_t t = G - 1; t < m; ++t) run.template operator()<false>(t);
    edges.template operator()<true>(std::make_integer_sequence<int32_t, G - 1>{});
  } else {
    // A chunk shorter than the wave has no steady step.
    for (int32_t t = 0; t <= m + G - 2; ++t) run.template operator()<true>(t);
  }
  ((_mm256_store_pd(w.x1 + 4 * K, x1[K]), _mm256_store_pd(w.x2 + 4 * K, x2[K]), _mm256_store_pd(w.y1 + 4 * K, y1[K]),
    _mm256_store_pd(w.y2 + 4 * K, y2[K])),
   ...);
}

template <int32_t G>
void RunVectorWave(Wave& w, double* data, int32_t m) {
  RunWaveOf<G / 4>(w, data, m, std::make_integer_sequence<int32_t, G / 4>{});
}

// A step's recursion (the rotate, subtract, multiply, two adds, the limit)
// waits about twenty cycles for the step before, so a wave of one or two
// vectors leaves the units idle: the spreader's default twenty sections ran
// as 16 + 4 at about 6.5 us a 512-sample block, as one wave of 20 at about
// 5.2 us (0.59 against 0.52 us at 32 samples), although its histories no
// longer all fit the sixteen registers. Past 24 the spills cost more than
// the overlap gains: 32 runs as two waves of 16 (7.4 us against 8.1 as
// 24 + 8).
int32_t WaveSize(int32_t left) {
  if (left >= 32) return 16;
  if (left >= 20) return left >= 24 ? 24 : 20;
  return left >= 16 ? 16 : left >= 12 ? 12 : left >= 8 ? 8 : left >= 4 ? 4 : left;
}

void RunWaveOfSize(int32_t g, Wave& w, double* data, int32_t m) {
  switch (g) {
    case 24: RunVectorWave<24>(w, data, m); break;
    case 20: RunVectorWave<20>(w, data, m); break;
    case 16: RunVectorWave<16>(w, data, m); break;
    case 12: RunVectorWave<12>(w, data, m); break;
    case 8: RunVectorWave<8>(w, data, m); break;
    case 4: RunVectorWave<4>(w, data, m); break;
    default: RunSequential(w, data, m); break;
  }
}

}  // namespace

void ProcessAllPassChain(const zfilter::ZAllPassChainDesign& design, zfilter::ZAllPassChainHistory& history,
                         const float* in, float* out, int32_t n) {
  RunChain(design, history, in, out, n);
}

}  // namespace zkernel::avx2
