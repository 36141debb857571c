#include <emmintrin.h>

#include <algorithm>
#include <utility>

#include "dsp/ZAllPassChain.h"

namespace zfilter {

namespace {

constexpr double kChainLimit = 100000.0;
// A chunk of the block in double, on the stack.
constexpr int32_t kChainChunk = 256;
// Sections per wavefront. A step's recursions wait about 14 cycles for the
// step before (subtract, multiply, two adds, the limit), so the more of them
// overlap the better, until the histories no longer fit the registers:
// twelve measured best (against eight and sixteen).
constexpr int32_t kMaxWave = 12;

// The vector form's max/min on one value: NaN passes (maxsd and minsd give
// their second operand when one is NaN), and no branch.
inline double ChainLimit(double y) {
  const __m128d v = _mm_max_sd(_mm_set_sd(-kChainLimit), _mm_set_sd(y));
  return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(kChainLimit), v));
}

inline __m128d ChainLimit(__m128d y) {
  return _mm_min_pd(_mm_set1_pd(kChainLimit), _mm_max_pd(_mm_set1_pd(-kChainLimit), y));
}

// The histories and coefficients of one wavefront's sections, as arrays
// the scalar steps index and the vector loop loads two at a time.
struct Wave {
  alignas(16) double x1[kMaxWave], x2[kMaxWave], y1[kMaxWave], y2[kMaxWave], b0[kMaxWave], b1[kMaxWave];
  int32_t count = 0;

  void Load(const ZFilterSection* sections, const ZFilterSectionState* states, int32_t n) {
    count = n;
    for (int32_t j = 0; j < n; ++j) {
      x1[j] = states[j].x1, x2[j] = states[j].x2, y1[j] = states[j].y1, y2[j] = states[j].y2;
      b0[j] = sections[j].b0, b1[j] = sections[j].b1;
    }
  }
  void Store(ZFilterSectionState* states) const {
    for (int32_t j = 0; j < count; ++j) states[j] = ZFilterSectionState{y1[j], x1[j], y2[j], x2[j]};
  }

  // Section j, one sample.
  double Step(int32_t j, double x) {
    const double y = ChainLimit((x2[j] + b1[j] * (x1[j] - y1[j])) + b0[j] * (x - y2[j]));
    x2[j] = x1[j], x1[j] = x, y2[j] = y1[j], y1[j] = y;
    return y;
  }
};

// Every section over the whole chunk, one after another: for chunks
// shorter than the wavefront and for a lone section.
void RunSequential(Wave& w, double* data, int32_t m) {
  for (int32_t j = 0; j < w.count; ++j)
    for (int32_t i = 0; i < m; ++i) data[i] = w.Step(j, data[i]);
}

// The steady part of the wavefront, R vectors of two sections, for steps
// t = 2R - 1 .. m - 1: section j works on sample t - j. The vectors run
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

template <int32_t R>
void RunSteady(Wave& w, double* data, int32_t m) {
  RunSteadyOf<R>(w, data, m, std::make_integer_sequence<int32_t, R>{});
}

// The wave's 2R sections over one chunk: the filling steps, the steady
// steps, then the draining steps. Filling and draining run in the
// wavefront's order too (at step t section j takes sample t - j), so that
// the sections of a step, independent of each other, overlap even in
// scalar code: fill[i] and drain[] hold each sample's latest value on its
// way down the chain. Section j fills samples 0 .. G - 2 - j and drains
// m - j .. m - 1, the first of them from the previous section's last
// steady output.
template <int32_t R>
void RunWave(Wave& w, double* data, int32_t m) {
  constexpr int32_t G = 2 * R;
  if (m < G) {
    RunSequential(w, data, m);
    return;
  }
  double fill[G];
  std::copy(data, data + G - 1, fill);
  for (int32_t t = 0; t < G - 1; ++t)
    for (int32_t j = 0; j <= t; ++j) fill[t - j] = w.Step(j, fill[t - j]);
  RunSteady<R>(w, data, m);
  // drain[G - 1 - k] is sample m - 1 - k; the last G - 1 samples are
  // rewritten.
  double drain[G];
  for (int32_t j = 0; j < G - 1; ++j) drain[G - 1 - j] = w.y1[j];
  for (int32_t k = 0; k < G - 1; ++k)
    for (int32_t j = k + 1; j < G; ++j) drain[G + k - j] = w.Step(j, drain[G + k - j]);
  std::copy(drain + 1, drain + G, data + m - G + 1);
}

void RunChunk(const ZFilterSection* sections, ZFilterSectionState* states, int32_t count, double* data, int32_t m) {
  Wave w;
  for (int32_t k = 0; k < count;) {
    const int32_t left = count - k;
    const int32_t g = left >= 12 ? 12 : left >= 8 ? 8 : left >= 6 ? 6 : left >= 4 ? 4 : left >= 2 ? 2 : 1;
    w.Load(sections + k, states + k, g);
    switch (g) {
      case 12: RunWave<6>(w, data, m); break;
      case 8: RunWave<4>(w, data, m); break;
      case 6: RunWave<3>(w, data, m); break;
      case 4: RunWave<2>(w, data, m); break;
      case 2: RunWave<1>(w, data, m); break;
      default: RunSequential(w, data, m); break;
    }
    w.Store(states + k);
    k += g;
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

void ProcessAllPassChain(const ZFilterSection* sections, ZFilterSectionState* states, int32_t count, const float* in,
                         float* out, int32_t n) {
  alignas(16) double data[kChainChunk];
  for (int32_t done = 0; done < n; done += kChainChunk) {
    const int32_t m = std::min(kChainChunk, n - done);
    for (int32_t i = 0; i < m; ++i) data[i] = static_cast<double>(in[done + i]);
    RunChunk(sections, states, count, data, m);
    for (int32_t i = 0; i < m; ++i) out[done + i] = static_cast<float>(data[i]);
  }
}

}  // namespace zfilter
