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
// to no section of it: computed from zero histories and never stored.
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

// Lane L of v stored at to, in one extract or two.
template <int32_t L>
inline void StoreLane(double* to, __m512d v) {
  __m256d half;
  if constexpr (L >= 4) {
    half = _mm512_extractf64x4_pd(v, 1);
  } else {
    half = _mm512_castpd512_pd256(v);
  }
  __m128d pair;
  if constexpr ((L & 2) != 0) {
    pair = _mm256_extractf128_pd(half, 1);
  } else {
    pair = _mm256_castpd256_pd128(half);
  }
  if constexpr ((L & 1) != 0) {
    _mm_storeh_pd(to, pair);
  } else {
    _mm_store_sd(to, pair);
  }
}

// A wave of g sections in R vectors over one chunk, in one loop of steps
// t = 0 .. m + g - 2: at step t section j works on sample t - j. Where
// that sample lies outside the chunk the lane is computed but not kept (a
// masked move leaves its history as it was), so the wave fills and drains
// in vectors. The vectors run highest first, each reading its neighbour's
// output of the step before; the last section's output (lane g - 1) goes
// back into data behind the first section's read. G is g where it is known
// when compiling (0 where not): then a chunk of at least G - 1 samples
// fills and drains in unrolled steps, below.
template <int32_t R, int32_t G, int32_t... K>
void RunWaveOf(Wave& w, double* data, int32_t m, int32_t g, std::integer_sequence<int32_t, K...>) {
  static_assert(G == 0 || (G > 8 * (R - 1) && G <= 8 * R), "a known wave size fills the top vector");
  __m512d x1[R], x2[R], y1[R], y2[R];
  // The top vector's lanes past the wave's last section read the arrays'
  // next lanes (the next wave's sections, or the room past the chain):
  // their histories start at zero, they feed no lane below them, and the
  // final store leaves them out, so they change nothing.
  const __mmask8 top = static_cast<__mmask8>(g - 8 * (R - 1) >= 8 ? 0xFF : (1u << (g - 8 * (R - 1))) - 1);
  auto load = [&]<int32_t k>(const double* p) __attribute__((always_inline)) {
    return k == R - 1 ? _mm512_maskz_mov_pd(top, _mm512_loadu_pd(p)) : _mm512_loadu_pd(p);
  };
  auto store = [&]<int32_t k>(double* p, __m512d v) __attribute__((always_inline)) {
    _mm512_storeu_pd(p, k == R - 1 ? _mm512_mask_mov_pd(_mm512_loadu_pd(p), top, v) : v);
  };
  ((x1[K] = load.template operator()<K>(w.x1 + 8 * K), x2[K] = load.template operator()<K>(w.x2 + 8 * K),
    y1[K] = load.template operator()<K>(w.y1 + 8 * K), y2[K] = load.template operator()<K>(w.y2 + 8 * K)),
   ...);
  // The lane of the last section, moved to lane 0 for the store.
  const __m512i lastLane = _mm512_set1_epi64(g - 1 - 8 * (R - 1));
  // The coefficients stay in memory, read as operands: the histories take
  // the registers. They are read from a copy on the stack beside the chunk,
  // a vector move each: read from the chain's own arrays every step, whose
  // addresses may match the chunk's stores in their low bits, the 32-sample
  // and 512-sample wave ran about a fifth slower.
  alignas(64) double b0[8 * R], b1[8 * R];
  ((_mm512_store_pd(b0 + 8 * K, _mm512_loadu_pd(w.b0 + 8 * K)),
    _mm512_store_pd(b1 + 8 * K, _mm512_loadu_pd(w.b1 + 8 * K))),
   ...);
  // Vector r's input at step t (past: the step lies beyond the chunk's
  // last sample) and its output for that input.
  auto input = [&]<int32_t r>(int32_t t, bool past) __attribute__((always_inline)) {
    if constexpr (r == 0) {
      return ShiftedIn(past ? _mm512_setzero_pd() : _mm512_set1_pd(data[t]), y1[0]);
    } else {
      return ShiftedIn(y1[r - 1], y1[r]);
    }
  };
  auto output = [&]<int32_t r>(__m512d x) __attribute__((always_inline)) {
    return ChainLimit(
        _mm512_add_pd(_mm512_add_pd(x2[r], _mm512_mul_pd(_mm512_loadu_pd(b1 + 8 * r), _mm512_sub_pd(x1[r], y1[r]))),
                      _mm512_mul_pd(_mm512_loadu_pd(b0 + 8 * r), _mm512_sub_pd(x, y2[r]))));
  };
  auto keep = [&]<int32_t r>(__mmask8 on, __m512d x, __m512d y) __attribute__((always_inline)) {
    x2[r] = _mm512_mask_mov_pd(x2[r], on, x1[r]);
    x1[r] = _mm512_mask_mov_pd(x1[r], on, x);
    y2[r] = _mm512_mask_mov_pd(y2[r], on, y1[r]);
    y1[r] = _mm512_mask_mov_pd(y1[r], on, y);
  };
  auto step = [&]<int32_t k, bool kGuarded>(int32_t t, uint64_t kept) __attribute__((always_inline)) {
    constexpr int32_t r = R - 1 - k;
    // A vector none of whose sections keeps this step (the top ones while
    // the wave fills, the bottom ones while it drains) is left out: its
    // results would all be dropped by the masked moves, and its neighbour
    // reads its histories, which stay as they were either way. At 32-sample
    // blocks this leaves out 96 of the four vectors' 248 vector steps.
    const __mmask8 on = static_cast<__mmask8>(kept >> (8 * r));
    if (kGuarded && on == 0) return;
    const __m512d x = input.template operator()<r>(t, kGuarded && t >= m);
    const __m512d y = output.template operator()<r>(x);
    if constexpr (kGuarded) {
      keep.template operator()<r>(on, x, y);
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
    if constexpr (G != 0 && !kGuarded) {
      StoreLane<(G - 1) % 8>(data + t - G + 1, y1[R - 1]);
    } else {
      if (!kGuarded || t >= g - 1)
        _mm_store_sd(data + t - g + 1, _mm512_castpd512_pd128(_mm512_permutexvar_pd(lastLane, y1[R - 1])));
    }
  };
  const int32_t last = m + g - 2;
  if constexpr (G != 0) {
    if (m >= G - 1) {
      // A filling step t = T or a draining step t = m + T, its guards known
      // here: the filling keeps sections 0 .. T, the draining T + 1 .. G - 1
      // (and the empty lanes above, never stored). A vector none of whose
      // sections keeps the step is left out, one all of whose lanes keep it
      // runs as a steady step, and only the vector that holds the edge
      // moves by a mask, an immediate one: the lanes the general guard
      // keeps, without its bit arithmetic, its tests and branches and the
      // other vectors' masked moves. At 32 samples 62 of a 32-section
      // wave's 63 steps fill or drain.
      auto edge = [&]<int32_t k, int32_t T, bool kDrain>() __attribute__((always_inline)) {
        constexpr int32_t r = R - 1 - k;
        constexpr int32_t low = kDrain ? T + 1 : 0, high = kDrain ? 8 * R - 1 : T;
        constexpr int32_t top = 8 * r + 7 < G - 1 ? 8 * r + 7 : G - 1;
        if constexpr (8 * r <= high && top >= low) {
          constexpr __mmask8 on = [] {
            uint32_t lanes = 0;
            for (int32_t l = 0; l < 8; ++l) lanes |= (8 * r + l >= low && 8 * r + l <= high ? 1u : 0u) << l;
            return static_cast<__mmask8>(lanes);
          }();
          const __m512d x = input.template operator()<r>(T, kDrain);
          const __m512d y = output.template operator()<r>(x);
          if constexpr (on == 0xFF) {
            x2[r] = x1[r], x1[r] = x, y2[r] = y1[r], y1[r] = y;
          } else {
            keep.template operator()<r>(on, x, y);
          }
        }
      };
      // The draining steps write back the chunk's last G - 1 samples.
      double* const tail = data + (m - (G - 1));
      auto edgeStep = [&]<int32_t T, bool kDrain>() __attribute__((always_inline)) {
        (edge.template operator()<K, T, kDrain>(), ...);
        if constexpr (kDrain) StoreLane<(G - 1) % 8>(tail + T, y1[R - 1]);
      };
      auto edges = [&]<bool kDrain, int32_t... T>(std::integer_sequence<int32_t, T...>) __attribute__((always_inline)) {
        (edgeStep.template operator()<T, kDrain>(), ...);
      };
      edges.template operator()<false>(std::make_integer_sequence<int32_t, G - 1>{});
      for (int32_t t = G - 1; t < m; ++t) run.template operator()<false>(t);
      edges.template operator()<true>(std::make_integer_sequence<int32_t, G - 1>{});
    } else {
      // A chunk shorter than the wave has no steady step.
      for (int32_t t = 0; t <= last; ++t) run.template operator()<true>(t);
    }
  } else {
    int32_t t = 0;
    for (; t <= last && t < g - 1; ++t) run.template operator()<true>(t);
    for (; t < m; ++t) run.template operator()<false>(t);
    for (; t <= last; ++t) run.template operator()<true>(t);
  }
  ((store.template operator()<K>(w.x1 + 8 * K, x1[K]), store.template operator()<K>(w.x2 + 8 * K, x2[K]),
    store.template operator()<K>(w.y1 + 8 * K, y1[K]), store.template operator()<K>(w.y2 + 8 * K, y2[K])),
   ...);
}

// Waves of up to 40 sections (five vectors: twenty histories, five lane
// indices and the constants fill the 32 registers), a longer chain cut
// evenly (100 as 34, 33, 33).
constexpr int32_t kMaxVectors = 5;
static_assert(8 * kMaxVectors <= kMaxWave, "a wave is at most kMaxWave sections");

int32_t WaveSize(int32_t left, int32_t) {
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
  // The wave sizes the spreader runs, unrolled: its default 20 sections
  // and the product's 32 and 48 (two waves of 24). Any other takes the
  // guarded loop.
  switch (g) {
    case 20: RunWaveOf<3, 20>(w, data, m, g, std::make_integer_sequence<int32_t, 3>{}); return;
    case 24: RunWaveOf<3, 24>(w, data, m, g, std::make_integer_sequence<int32_t, 3>{}); return;
    case 32: RunWaveOf<4, 32>(w, data, m, g, std::make_integer_sequence<int32_t, 4>{}); return;
    default: break;
  }
  switch (vectors) {
    case 1: RunWaveOf<1, 0>(w, data, m, g, std::make_integer_sequence<int32_t, 1>{}); break;
    case 2: RunWaveOf<2, 0>(w, data, m, g, std::make_integer_sequence<int32_t, 2>{}); break;
    case 3: RunWaveOf<3, 0>(w, data, m, g, std::make_integer_sequence<int32_t, 3>{}); break;
    case 4: RunWaveOf<4, 0>(w, data, m, g, std::make_integer_sequence<int32_t, 4>{}); break;
    default: RunWaveOf<5, 0>(w, data, m, g, std::make_integer_sequence<int32_t, 5>{}); break;
  }
}

// The chunk's conversions in vectors.
struct VectorConversions {
  // Exact one way; rounded by the same rounding mode as the scalar
  // conversion the other way.
  static void ToDoubles(const float* in, double* out, int32_t m) {
    int32_t i = 0;
    for (; i + 8 <= m; i += 8) _mm512_storeu_pd(out + i, _mm512_cvtps_pd(_mm256_loadu_ps(in + i)));
    for (; i < m; ++i) out[i] = static_cast<double>(in[i]);
  }
  static void ToFloats(const double* in, float* out, int32_t m) {
    int32_t i = 0;
    for (; i + 8 <= m; i += 8) _mm256_storeu_ps(out + i, _mm512_cvtpd_ps(_mm512_loadu_pd(in + i)));
    for (; i < m; ++i) out[i] = static_cast<float>(in[i]);
  }
};

}  // namespace

void ProcessAllPassChain(const zfilter::ZAllPassChainDesign& design, zfilter::ZAllPassChainHistory& history,
                         const float* in, float* out, int32_t n) {
  RunChain<VectorConversions>(design, history, in, out, n);
}

}  // namespace zkernel::avx512
