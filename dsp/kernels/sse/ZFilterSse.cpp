#include "dsp/kernels/sse/ZFilterSse.h"

#include <emmintrin.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "dsp/ZFilterLadder.h"
#include "dsp/ZFilterTwoChannels.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "platform/vector/ZVectorConvert.h"
#include "platform/vector/ZVectorCopy.h"

namespace zkernel::sse {

namespace {

constexpr double kLimit = 100000.0;
// The block road's chunk: two stack buffers of this many doubles.
constexpr int32_t kFilterChunk = 256;

// Written so that NaN passes (a comparison with NaN is false).
inline double Limit(double y) {
  y = y < -kLimit ? -kLimit : y;
  return y > kLimit ? kLimit : y;
}

// max(lo, y) and min(hi, .) give their second operand when one is NaN, so
// NaN passes here too.
inline __m128d Limit(__m128d y) {
  return _mm_min_pd(_mm_set1_pd(kLimit), _mm_max_pd(_mm_set1_pd(-kLimit), y));
}

inline __m128d LoadPair(const double* p) { return _mm_loadu_pd(p); }
// The vector conversions round each lane exactly as the scalar ones do.
inline __m128d LoadPair(const float* p) {
  return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}
inline void StorePair(double* p, __m128d v) { _mm_storeu_pd(p, v); }
inline void StorePair(float* p, __m128d v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(_mm_cvtpd_ps(v)));
}
// The same values a float at a time, for the lone section's loop.
inline __m128d LoadPairAlone(const double* p) { return _mm_loadu_pd(p); }
inline __m128d LoadPairAlone(const float* p) { return _mm_set_pd(double(p[1]), double(p[0])); }
inline void StorePairAlone(double* p, __m128d v) { _mm_storeu_pd(p, v); }
inline void StorePairAlone(float* p, __m128d v) {
  p[0] = float(_mm_cvtsd_f64(v));
  p[1] = float(_mm_cvtsd_f64(_mm_unpackhi_pd(v, v)));
}

// One section, two samples per step: lane 0 is y[n] exactly as the scalar
// step computes it, lane 1 is y[n+1] from the same starting state with the
// recursion unrolled once. Both lanes are limited before they enter the
// state. The history is kept as the last input pair and the last output
// pair (older sample in lane 0); each step broadcasts the lanes it needs.
struct SectionLane {
  __m128d kXn1, kXn, kX1, kX2, kY1, kY2;
  __m128d x, y;

  void Load(const ZFilterSection& s, const ZFilterSectionState& state) {
    const double b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.p1, a2 = s.p2;
    kXn1 = _mm_set_pd(b0, 0.0);
    kXn = _mm_set_pd(b1 + a1 * b0, b0);
    kX1 = _mm_set_pd(b2 + a1 * b1, b1);
    kX2 = _mm_set_pd(a1 * b2, b2);
    kY1 = _mm_set_pd(a1 * a1 + a2, a1);
    kY2 = _mm_set_pd(a1 * a2, a2);
    x = _mm_set_pd(state.x1, state.x2);
    y = _mm_set_pd(state.y1, state.y2);
  }

  // [x[n], x[n+1]] in, [y[n], y[n+1]] out.
  __m128d Step(__m128d in) {
    const __m128d xn = _mm_unpacklo_pd(in, in);
    // (0, x[n+1]): lane 0 gets an exact zero even when x[n+1] is infinite.
    __m128d acc = _mm_mul_pd(kXn1, _mm_unpackhi_pd(_mm_setzero_pd(), in));
    acc = _mm_add_pd(acc, _mm_mul_pd(kXn, xn));
    acc = _mm_add_pd(acc, _mm_mul_pd(kX1, _mm_unpackhi_pd(x, x)));
    acc = _mm_add_pd(acc, _mm_mul_pd(kX2, _mm_unpacklo_pd(x, x)));
    acc = _mm_add_pd(acc, _mm_mul_pd(kY1, _mm_unpackhi_pd(y, y)));
    acc = _mm_add_pd(acc, _mm_mul_pd(kY2, _mm_unpacklo_pd(y, y)));
    x = in;
    y = Limit(acc);
    return y;
  }
  __m128d Last() const { return y; }

  // The scalar step for an odd last sample, then the history back into the
  // record.
  double StepOne(const ZFilterSection& s, double in) {
    const double x1 = _mm_cvtsd_f64(_mm_unpackhi_pd(x, x)), x2 = _mm_cvtsd_f64(x);
    const double y1 = _mm_cvtsd_f64(_mm_unpackhi_pd(y, y)), y2 = _mm_cvtsd_f64(y);
    const double out = Limit(s.b0 * in + s.b1 * x1 + s.b2 * x2 + s.p1 * y1 + s.p2 * y2);
    x = _mm_set_pd(in, x1);
    y = _mm_set_pd(out, y1);
    return out;
  }

  void Store(ZFilterSectionState& state) const {
    state.x1 = _mm_cvtsd_f64(_mm_unpackhi_pd(x, x)), state.x2 = _mm_cvtsd_f64(x);
    state.y1 = _mm_cvtsd_f64(_mm_unpackhi_pd(y, y)), state.y2 = _mm_cvtsd_f64(y);
  }
};

// One section alone, written out rather than through SectionLane: a single
// recursion is latency bound, and this form (history kept broadcast, each
// float widened and rounded alone) measured a few per cent faster here.
// Every lane computes what SectionLane::Step computes. An odd last sample
// runs the scalar step.
template <typename In, typename Out>
void RunSection(const ZFilterSection& s, ZFilterSectionState& state, const In* in, Out* out, int32_t count) {
  if (count <= 0) return;
  const double b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.p1, a2 = s.p2;
  const __m128d kXn1 = _mm_set_pd(b0, 0.0);
  const __m128d kXn = _mm_set_pd(b1 + a1 * b0, b0);
  const __m128d kX1 = _mm_set_pd(b2 + a1 * b1, b1);
  const __m128d kX2 = _mm_set_pd(a1 * b2, b2);
  const __m128d kY1 = _mm_set_pd(a1 * a1 + a2, a1);
  const __m128d kY2 = _mm_set_pd(a1 * a2, a2);
  const __m128d zero = _mm_setzero_pd();

  __m128d x1 = _mm_set1_pd(state.x1), x2 = _mm_set1_pd(state.x2);
  __m128d y1 = _mm_set1_pd(state.y1), y2 = _mm_set1_pd(state.y2);
  int32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m128d x = LoadPairAlone(in + i);
    const __m128d xn = _mm_unpacklo_pd(x, x);
    __m128d acc = _mm_mul_pd(kXn1, _mm_unpackhi_pd(zero, x));
    acc = _mm_add_pd(acc, _mm_mul_pd(kXn, xn));
    acc = _mm_add_pd(acc, _mm_mul_pd(kX1, x1));
    acc = _mm_add_pd(acc, _mm_mul_pd(kX2, x2));
    acc = _mm_add_pd(acc, _mm_mul_pd(kY1, y1));
    acc = _mm_add_pd(acc, _mm_mul_pd(kY2, y2));
    const __m128d y = Limit(acc);
    StorePairAlone(out + i, y);
    x2 = xn;
    x1 = _mm_unpackhi_pd(x, x);
    y2 = _mm_unpacklo_pd(y, y);
    y1 = _mm_unpackhi_pd(y, y);
  }
  double sx1 = _mm_cvtsd_f64(x1), sx2 = _mm_cvtsd_f64(x2);
  double sy1 = _mm_cvtsd_f64(y1), sy2 = _mm_cvtsd_f64(y2);
  if (i < count) {
    const double x = double(in[i]);
    const double y = Limit(b0 * x + b1 * sx1 + b2 * sx2 + a1 * sy1 + a2 * sy2);
    out[i] = Out(y);
    sx2 = sx1, sx1 = x, sy2 = sy1, sy1 = y;
  }
  state.x1 = sx1, state.x2 = sx2, state.y1 = sy1, state.y2 = sy2;
}

// A combined pair, one sample per step; the history order is the pair
// state's (x1, x2, x3, x4, y1, y2, y3, y4).
struct PairLane {
  double c0, c1, c2, c3, c4, f1, f2, f3, f4;
  double x1, x2, x3, x4, y1, y2, y3, y4;

  void Load(const ZFilterPairCoefficients& c, const double* s) {
    c0 = c.c0, c1 = c.c1, c2 = c.c2, c3 = c.c3, c4 = c.c4;
    f1 = c.f1, f2 = c.f2, f3 = c.f3, f4 = c.f4;
    x1 = s[0], x2 = s[1], x3 = s[2], x4 = s[3];
    y1 = s[4], y2 = s[5], y3 = s[6], y4 = s[7];
  }
  double Step(double x) {
    const double y = c0 * x + c1 * x1 + c2 * x2 + c3 * x3 + c4 * x4 + f1 * y1 + f2 * y2 + f3 * y3 + f4 * y4;
    x4 = x3, x3 = x2, x2 = x1, x1 = x;
    y4 = y3, y3 = y2, y2 = y1, y1 = y;
    return y;
  }
  double Last() const { return y1; }
  void Store(double* s) const {
    s[0] = x1, s[1] = x2, s[2] = x3, s[3] = x4;
    s[4] = y1, s[5] = y2, s[6] = y3, s[7] = y4;
  }
};

// One combined pair over two channels, one channel a lane: each lane
// computes exactly PairLane::Step (a vector multiply or add rounds each
// lane as the scalar one does).
struct ChannelPairLane {
  __m128d c0, c1, c2, c3, c4, f1, f2, f3, f4;
  __m128d x1, x2, x3, x4, y1, y2, y3, y4;

  void Load(const ZFilterPairCoefficients& c, const double* s0, const double* s1) {
    c0 = _mm_set1_pd(c.c0), c1 = _mm_set1_pd(c.c1), c2 = _mm_set1_pd(c.c2), c3 = _mm_set1_pd(c.c3);
    c4 = _mm_set1_pd(c.c4), f1 = _mm_set1_pd(c.f1), f2 = _mm_set1_pd(c.f2), f3 = _mm_set1_pd(c.f3);
    f4 = _mm_set1_pd(c.f4);
    x1 = _mm_set_pd(s1[0], s0[0]), x2 = _mm_set_pd(s1[1], s0[1]);
    x3 = _mm_set_pd(s1[2], s0[2]), x4 = _mm_set_pd(s1[3], s0[3]);
    y1 = _mm_set_pd(s1[4], s0[4]), y2 = _mm_set_pd(s1[5], s0[5]);
    y3 = _mm_set_pd(s1[6], s0[6]), y4 = _mm_set_pd(s1[7], s0[7]);
  }
  __m128d Step(__m128d x) {
    __m128d y = _mm_mul_pd(c0, x);
    y = _mm_add_pd(y, _mm_mul_pd(c1, x1));
    y = _mm_add_pd(y, _mm_mul_pd(c2, x2));
    y = _mm_add_pd(y, _mm_mul_pd(c3, x3));
    y = _mm_add_pd(y, _mm_mul_pd(c4, x4));
    y = _mm_add_pd(y, _mm_mul_pd(f1, y1));
    y = _mm_add_pd(y, _mm_mul_pd(f2, y2));
    y = _mm_add_pd(y, _mm_mul_pd(f3, y3));
    y = _mm_add_pd(y, _mm_mul_pd(f4, y4));
    x4 = x3, x3 = x2, x2 = x1, x1 = x;
    y4 = y3, y3 = y2, y2 = y1, y1 = y;
    return y;
  }
  __m128d Last() const { return y1; }
  void Store(double* s0, double* s1) const {
    const __m128d v[8] = {x1, x2, x3, x4, y1, y2, y3, y4};
    for (int32_t i = 0; i < 8; ++i) {
      _mm_storel_pd(s0 + i, v[i]);
      _mm_storeh_pd(s1 + i, v[i]);
    }
  }
};

// How a wavefront moves its lanes' values through the data: sections take
// two samples a step, pairs one.
// Unit u of chain c: two samples from data[c] + 2u for sections, the one
// at data[c] + u for pairs.
struct SectionUnits {
  static constexpr int32_t kWidth = 2;
  static __m128d Read(double* const* data, int32_t c, int32_t u) { return LoadPair(data[c] + u * kWidth); }
  static void Write(double* const* data, int32_t c, int32_t u, __m128d v) { StorePair(data[c] + u * kWidth, v); }
};
struct PairUnits {
  static double Read(double* const* data, int32_t c, int32_t u) { return data[c][u]; }
  static void Write(double* const* data, int32_t c, int32_t u, double v) { data[c][u] = v; }
};
// Sample u of two channels in the two lanes (channel 0 low): one chain of
// the wavefront carries both.
struct ChannelPairUnits {
  static __m128d Read(double* const* data, int32_t, int32_t u) { return _mm_set_pd(data[1][u], data[0][u]); }
  static void Write(double* const* data, int32_t, int32_t u, __m128d v) {
    _mm_storel_pd(data[0] + u, v);
    _mm_storeh_pd(data[1] + u, v);
  }
};

// Two samples of channel c's float blocks a unit, for a wavefront that
// reads its input and writes its output straight (in may be out): the
// conversions round as a pass through a double block does.
struct FloatBlocks {
  const float* const* in;
  float* const* out;
};
struct FloatSectionUnits {
  static __m128d Read(const FloatBlocks& io, int32_t c, int32_t u) { return LoadPair(io.in[c] + 2 * u); }
  static void Write(const FloatBlocks& io, int32_t c, int32_t u, __m128d v) { StorePair(io.out[c] + 2 * u, v); }
};

// G successive stages of a cascade in one loop, in place over data: at step
// t stage j works on unit t - j, the one stage j - 1 finished on the step
// before, which is still stage j - 1's last output (the stages run highest
// first within a step). Each stage's recursion is latency bound (about 15
// cycles a step for a section), and the G recursions of a step are
// independent, so they overlap and G stages cost little more than one until
// the multipliers are busy. C independent chains (channels) of G stages
// each may share the loop, stage by stage. Every stage computes exactly
// what it computes alone: the output is bit for bit the stages run one
// after another. Filling and draining take G - 1 guarded steps each. The
// lanes (chain c, stage j at c * G + j) are copied into locals reached only
// by constant indices, so their histories stay in registers.
template <typename Units, int32_t C, int32_t G, typename Lane, typename Data, int32_t... K>
void RunWavefrontOf(Lane* source, const Data& data, int32_t units, std::integer_sequence<int32_t, K...>) {
  Lane lanes[C * G] = {source[K]...};
  // The K-th call of a step runs stage G - 1 - K / C of chain K % C.
  // Forced inline: a stage left as a call would keep the lanes in memory.
  auto stage = [&]<int32_t k>(int32_t t, bool guarded) __attribute__((always_inline)) {
    constexpr int32_t j = G - 1 - k / C, c = k % C, lane = c * G + j;
    const int32_t u = t - j;
    if (guarded && (u < 0 || u >= units)) return;
    if constexpr (j == 0) {
      lanes[lane].Step(Units::Read(data, c, u));
    } else {
      lanes[lane].Step(lanes[lane - 1].Last());
    }
    if constexpr (j == G - 1) Units::Write(data, c, u, lanes[lane].Last());
  };
  auto step = [&](int32_t t, bool guarded) __attribute__((always_inline)) {
    (stage.template operator()<K>(t, guarded), ...);
  };
  const int32_t total = units + G - 1;
  int32_t t = 0;
  for (; t < std::min(G - 1, units); ++t) step(t, true);
  for (; t < units; ++t) step(t, false);
  for (; t < total; ++t) step(t, true);
  ((source[K] = lanes[K]), ...);
}

template <int32_t C, int32_t G, typename Units, typename Lane, typename Data>
void RunWavefront(Lane* lanes, const Data& data, int32_t units) {
  RunWavefrontOf<Units, C, G>(lanes, data, units, std::make_integer_sequence<int32_t, C * G>{});
}

// Stages per wavefront and chain: enough independent recursions to fill
// the multipliers; more only spill the histories.
template <int32_t C>
constexpr int32_t kSectionWave = C == 1 ? 4 : 2;
template <int32_t C>
constexpr int32_t kPairWave = C == 1 ? 3 : 2;

// The scalar step of one section inside the per-sample cascade form.
struct SingleStage {
  double b0, b1, b2, a1, a2;
  ZFilterSectionState* record;
  double x1, x2, y1, y2;

  void Load(const ZFilterSection& s, ZFilterSectionState* r) {
    b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.p1, a2 = s.p2;
    record = r;
    x1 = r->x1, x2 = r->x2, y1 = r->y1, y2 = r->y2;
  }
  double Run(double x) {
    const double y = Limit(b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2);
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
  void Store() const { record->x1 = x1, record->x2 = x2, record->y1 = y1, record->y2 = y2; }
};

// A combined pair inside the per-sample form; its history lives in the two
// sections' records (first: y1, x1, y2, x2; second: y3, x3, y4, x4).
struct PairStage {
  const ZFilterPairCoefficients* c;
  ZFilterSectionState* first;
  ZFilterSectionState* second;
  double x1, x2, x3, x4, y1, y2, y3, y4;

  void Load(const ZFilterPairCoefficients* pair, ZFilterSectionState* r0, ZFilterSectionState* r1) {
    c = pair, first = r0, second = r1;
    x1 = r0->x1, x2 = r0->x2, x3 = r1->x1, x4 = r1->x2;
    y1 = r0->y1, y2 = r0->y2, y3 = r1->y1, y4 = r1->y2;
  }
  double Run(double x) {
    const double y = c->c0 * x + c->c1 * x1 + c->c2 * x2 + c->c3 * x3 + c->c4 * x4 + c->f1 * y1 + c->f2 * y2 +
                     c->f3 * y3 + c->f4 * y4;
    x4 = x3, x3 = x2, x2 = x1, x1 = x;
    y4 = y3, y3 = y2, y2 = y1, y1 = y;
    return y;
  }
  void Store() const {
    first->x1 = x1, first->x2 = x2, second->x1 = x3, second->x2 = x4;
    first->y1 = y1, first->y2 = y2, second->y1 = y3, second->y2 = y4;
  }
};

void GatherPairState(const ZFilterSectionState& r0, const ZFilterSectionState& r1, double* s) {
  s[0] = r0.x1, s[1] = r0.x2, s[2] = r1.x1, s[3] = r1.x2;
  s[4] = r0.y1, s[5] = r0.y2, s[6] = r1.y1, s[7] = r1.y2;
}

void ScatterPairState(const double* s, ZFilterSectionState& r0, ZFilterSectionState& r1) {
  r0.x1 = s[0], r0.x2 = s[1], r1.x1 = s[2], r1.x2 = s[3];
  r0.y1 = s[4], r0.y2 = s[5], r1.y1 = s[6], r1.y2 = s[7];
}

// Section i and state i of a cascade held as two arrays.
struct DirectAccess {
  ZFilterSection* sections;
  ZFilterSectionState* states;
  ZFilterSection& Section(int32_t i) const { return sections[i]; }
  ZFilterSectionState& State(int32_t i) const { return states[i]; }
};

// ... or as two lists of pointers.
struct IndirectAccess {
  ZFilterSection* const* sections;
  ZFilterSectionState* const* states;
  ZFilterSection& Section(int32_t i) const { return *sections[i]; }
  ZFilterSectionState& State(int32_t i) const { return *states[i]; }
};

// Sections first .. first + G - 1 of C cascades (at[c], same sections,
// own states) as one wavefront over an even count of doubles in place.
template <int32_t C, int32_t G, typename Access>
void RunSectionWave(const Access* at, int32_t first, double* const* data, int32_t count) {
  SectionLane lanes[C * G];
  for (int32_t c = 0; c < C; ++c) {
    for (int32_t j = 0; j < G; ++j) lanes[c * G + j].Load(at[c].Section(first + j), at[c].State(first + j));
  }
  RunWavefront<C, G, SectionUnits>(lanes, data, count / 2);
  for (int32_t c = 0; c < C; ++c) {
    for (int32_t j = 0; j < G; ++j) lanes[c * G + j].Store(at[c].State(first + j));
  }
}

// All n = G sections of C cascades as one wavefront straight from the
// float inputs to the float outputs over an even count of samples: what
// RunSectionWave gives through the double blocks (stage 0 reads the
// converted input, only the last stage writes), without the two
// conversion passes and the block's trip through memory.
template <int32_t C, int32_t G, typename Access>
void RunSectionWaveFloat(const Access* at, const float* const* in, float* const* out, int32_t count) {
  SectionLane lanes[C * G];
  for (int32_t c = 0; c < C; ++c) {
    for (int32_t j = 0; j < G; ++j) lanes[c * G + j].Load(at[c].Section(j), at[c].State(j));
  }
  RunWavefront<C, G, FloatSectionUnits>(lanes, FloatBlocks{in, out}, count / 2);
  for (int32_t c = 0; c < C; ++c) {
    for (int32_t j = 0; j < G; ++j) lanes[c * G + j].Store(at[c].State(j));
  }
}

// Pairs (first, first + 1) .. (first + 2G - 2, first + 2G - 1) likewise,
// combined in list order, chain after chain, as the cascades run one
// after another would combine them.
template <int32_t C, int32_t G, typename Access>
void RunPairWave(const Access* at, int32_t first, double* const* data, int32_t count) {
  double pairState[C][G][8];
  const ZFilterPairCoefficients* pairs[G] = {};
  for (int32_t c = 0; c < C; ++c) {
    for (int32_t j = 0; j < G; ++j) {
      const int32_t k = first + 2 * j;
      ZFilterSectionState& r0 = at[c].State(k);
      ZFilterSectionState& r1 = at[c].State(k + 1);
      // Both channels get the same block: the pair is cached on section k.
      pairs[j] = at[c].Section(k).CombineWith(at[c].Section(k + 1), &r0, &r1);
      GatherPairState(r0, r1, pairState[c][j]);
    }
  }
  if constexpr (C == 2) {
    // Two channels share each vector: one lane per channel.
    ChannelPairLane lanes[G];
    for (int32_t j = 0; j < G; ++j) lanes[j].Load(*pairs[j], pairState[0][j], pairState[1][j]);
    RunWavefront<1, G, ChannelPairUnits>(lanes, data, count);
    for (int32_t j = 0; j < G; ++j) lanes[j].Store(pairState[0][j], pairState[1][j]);
  } else {
    PairLane lanes[G];
    for (int32_t j = 0; j < G; ++j) lanes[j].Load(*pairs[j], pairState[0][j]);
    RunWavefront<1, G, PairUnits>(lanes, data, count);
    for (int32_t j = 0; j < G; ++j) lanes[j].Store(pairState[0][j]);
  }
  for (int32_t c = 0; c < C; ++c) {
    for (int32_t j = 0; j < G; ++j) {
      ScatterPairState(pairState[c][j], at[c].State(first + 2 * j), at[c].State(first + 2 * j + 1));
    }
  }
}

// stages stages from first on, in wavefronts of at most Max stages each,
// the stages spread evenly over the wavefronts (9 as 3, 3, 3, not 4, 4, 1).
// run<G>(first) runs one wavefront.
template <int32_t Max, typename Run>
void RunInWaves(int32_t first, int32_t stages, int32_t stride, const Run& run) {
  if (stages <= 0) return;
  const int32_t waves = (stages + Max - 1) / Max;
  for (int32_t w = 0; w < waves; ++w) {
    const int32_t size = stages / waves + (w < stages % waves ? 1 : 0);
    [&]<int32_t... I>(std::integer_sequence<int32_t, I...>) {
      ((size == I + 1 ? run.template operator()<I + 1>(first) : void()), ...);
    }(std::make_integer_sequence<int32_t, Max>{});
    first += size * stride;
  }
}

// Groups of at most four sections, each group one sample at a time through
// its stages; the first group reads in, later groups work in place on out.
// Pairs fall on (0, 1), (2, 3), ... exactly as on the block road.
template <typename Access>
void RunCascadeSamples(const Access& at, int32_t n, const float* in, float* out, int32_t count, bool combine) {
  if (count <= 0) return;
  for (int32_t g = 0; g < n; g += 4) {
    const float* src = g == 0 ? in : out;
    const int32_t size = std::min(n - g, int32_t{4});
    if (size == 1) {
      zkernel::ProcessFilterSectionFloat(&at.Section(g), &at.State(g), src, out, count);
      continue;
    }
    PairStage pairs[2];
    SingleStage singles[4];
    int32_t pairCount = 0, singleCount = 0;
    int32_t k = g;
    if (combine) {
      for (; k + 1 < g + size; k += 2) {
        ZFilterPairCoefficients* pair = at.Section(k).CombineWith(at.Section(k + 1), &at.State(k), &at.State(k + 1));
        pairs[pairCount++].Load(pair, &at.State(k), &at.State(k + 1));
      }
    }
    for (; k < g + size; ++k) singles[singleCount++].Load(at.Section(k), &at.State(k));
    // Pairs always come first in a group, so running all pairs and then all
    // singles keeps the section order.
    for (int32_t i = 0; i < count; ++i) {
      double v = double(src[i]);
      for (int32_t p = 0; p < pairCount; ++p) v = pairs[p].Run(v);
      for (int32_t s = 0; s < singleCount; ++s) v = singles[s].Run(v);
      out[i] = float(v);
    }
    for (int32_t p = 0; p < pairCount; ++p) pairs[p].Store();
    for (int32_t s = 0; s < singleCount; ++s) singles[s].Store();
  }
}

// One section over two float channels, two samples a step of each in one
// loop: what RunSection gives each channel alone. Two named lanes, so both
// histories stay in registers.
void RunSectionTwoChannels(const ZFilterSection& s, ZFilterSectionState& state0, ZFilterSectionState& state1,
                           const float* in0, const float* in1, float* out0, float* out1, int32_t count) {
  SectionLane lane0, lane1;
  lane0.Load(s, state0);
  lane1.Load(s, state1);
  int32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    StorePair(out0 + i, lane0.Step(LoadPair(in0 + i)));
    StorePair(out1 + i, lane1.Step(LoadPair(in1 + i)));
  }
  if (i < count) {
    out0[i] = float(lane0.StepOne(s, double(in0[i])));
    out1[i] = float(lane1.StepOne(s, double(in1[i])));
  }
  lane0.Store(state0);
  lane1.Store(state1);
}

// RunCascade's block road through stack buffers of doubles, a multiple of
// four samples.
template <int32_t C, typename Access>
void RunCascadeChunks(const Access* at, int32_t n, const float* const* in, float* const* out, int32_t blockCount,
                      int32_t pairCount) {
  // The chunks run in place in one stack buffer of doubles per channel;
  // every chunk holds a multiple of four samples, so the sections'
  // two-sample steps fall on the same samples as section after section over
  // the chunk.
  alignas(32) double area[C][kFilterChunk];
  double* data[C];
  for (int32_t c = 0; c < C; ++c) data[c] = area[c];
  for (int32_t done = 0; done < blockCount;) {
    const int32_t chunk = std::min(blockCount - done, kFilterChunk);
    for (int32_t c = 0; c < C; ++c) zvec::Convert(in[c] + done, data[c], chunk);
    RunInWaves<kPairWave<C>>(0, pairCount, 2, [&]<int32_t G>(int32_t first) {
      RunPairWave<C, G>(at, first, data, chunk);
    });
    RunInWaves<kSectionWave<C>>(2 * pairCount, n - 2 * pairCount, 1, [&]<int32_t G>(int32_t first) {
      RunSectionWave<C, G>(at, first, data, chunk);
    });
    for (int32_t c = 0; c < C; ++c) zvec::Convert(data[c], out[c] + done, chunk);
    done += chunk;
  }
}

// C channels through the same n sections, each with its own states (at[c]):
// bit for bit what the one-channel cascade gives each channel alone.
template <int32_t C, typename Access>
void RunCascade(const Access* at, int32_t n, const float* const* in, float* const* out, int32_t count, bool request) {
  if (count <= 0) return;
  if (n <= 0) {
    for (int32_t c = 0; c < C; ++c) {
      if (in[c] != out[c]) zvec::Copy(in[c], out[c], count);
    }
    return;
  }
  // One section runs straight on the floats: the double buffers would only
  // add two conversion passes, and the values are the same bit for bit.
  if (n == 1) {
    if constexpr (C == 1) {
      zkernel::ProcessFilterSectionFloat(&at[0].Section(0), &at[0].State(0), in[0], out[0], count);
    } else {
      static_assert(C == 2);
      RunSectionTwoChannels(at[0].Section(0), at[0].State(0), at[1].State(0), in[0], in[1], out[0], out[1], count);
    }
    return;
  }
  const bool combine = request && at[0].Section(0).pairable != 0;
  if (count < 8) {
    for (int32_t c = 0; c < C; ++c) RunCascadeSamples(at[c], n, in[c], out[c], count, combine);
    return;
  }
  const int32_t blockCount = count & ~int32_t{3};
  const int32_t pairCount = combine ? n / 2 : 0;
  if (pairCount == 0 && n <= kSectionWave<C>) {
    // One wavefront holds every section: it runs straight on the floats.
    [&]<int32_t... I>(std::integer_sequence<int32_t, I...>) {
      ((n == I + 1 ? RunSectionWaveFloat<C, I + 1>(at, in, out, blockCount) : void()), ...);
    }(std::make_integer_sequence<int32_t, kSectionWave<C>>{});
  } else {
    RunCascadeChunks<C>(at, n, in, out, blockCount, pairCount);
  }
  if (blockCount < count) {
    for (int32_t c = 0; c < C; ++c) {
      RunCascadeSamples(at[c], n, in[c] + blockCount, out[c] + blockCount, count - blockCount, combine);
    }
  }
}

// One section of a ladder split, two samples a step: SectionLane::Step
// with the history of its input kept broadcast, as the input's
// broadcasts are formed once for both sections of the split.
//
// The first-order form leaves out the two terms whose coefficients are
// zero (b2 and a2 and their products in kX2 and kY2) and is bit for bit
// the full step where ZFilterLadderSplit::firstOrder and the states'
// half of the test (ZLadderStateFirstOrder) allow it. Why: those terms are +0 * x[n-2] and
// +0 * y[n-2] (a1 > 0), each +0 or -0 while both values
// are finite. Adding a zero leaves every nonzero sum as it is, so they
// can only change the sign of a zero result. In lane 0 the sum starts
// from 0 * 0 = +0 and so is never -0. In lane 1 a -0 sum needs the term
// a1^2 * y[n-1] to be -0, so y[n-1] = -0: a lane-1 output, or the scalar
// tail's, which is -0 only when its own y[n-1] was; so never while the
// state's y1 is not -0. A NaN anywhere makes both forms NaN at the same
// samples; only an infinite input turns 0 * x[n-2] into a NaN the
// first-order form would not make, so a block with one takes the full
// form. Cost: four multiplies, three adds and one shuffle instead of six,
// five and two.
struct BroadcastLane {
  __m128d x1, x2, y;

  // The histories of one section (half 0 the low, 2 the high) as the kept
  // lane holds them.
  void Load(int32_t half, const ZFilterLadderLane& lane) {
    x1 = _mm_load_pd(&lane.x1[half]);
    x2 = _mm_load_pd(&lane.x2[half]);
    y = _mm_load_pd(&lane.y[half]);
  }

  // head = (0, x[n+1]), xn = x[n] and xhi = x[n+1] broadcast; the split's
  // coefficients of the section read where they lie.
  template <bool kFirstOrder>
  __m128d Step(const ZFilterLadderSplit& s, int32_t half, __m128d head, __m128d xn, __m128d xhi) {
    using T = ZFilterLadderSplit;
    __m128d acc = _mm_mul_pd(_mm_loadu_pd(&s.k[T::kHead][half]), head);
    acc = _mm_add_pd(acc, _mm_mul_pd(_mm_loadu_pd(&s.k[T::kXn][half]), xn));
    acc = _mm_add_pd(acc, _mm_mul_pd(_mm_loadu_pd(&s.k[T::kX1][half]), x1));
    if constexpr (kFirstOrder) {
      acc = _mm_add_pd(acc, _mm_mul_pd(_mm_loadu_pd(&s.k[T::kY1][half]), _mm_unpackhi_pd(y, y)));
    } else {
      acc = _mm_add_pd(acc, _mm_mul_pd(_mm_loadu_pd(&s.k[T::kX2][half]), x2));
      acc = _mm_add_pd(acc, _mm_mul_pd(_mm_loadu_pd(&s.k[T::kY1][half]), _mm_unpackhi_pd(y, y)));
      acc = _mm_add_pd(acc, _mm_mul_pd(_mm_loadu_pd(&s.k[T::kY2][half]), _mm_unpacklo_pd(y, y)));
    }
    x2 = xn;
    x1 = xhi;
    y = Limit(acc);
    return y;
  }

  void Store(ZFilterLadderLane& lane, int32_t half) const {
    _mm_store_pd(&lane.x1[half], x1);
    _mm_store_pd(&lane.x2[half], x2);
    _mm_store_pd(&lane.y[half], y);
  }
};

// Whether C float blocks hold an infinity (NaN does not count): one
// integer compare per four samples, the blocks in one loop.
template <int32_t C>
bool LadderHoldsInfinity(const float* const* x, int32_t count) {
  const __m128i magnitude = _mm_set1_epi32(0x7FFFFFFF);
  const __m128i infinity = _mm_set1_epi32(0x7F800000);
  __m128i found = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    for (int32_t c = 0; c < C; ++c) {
      const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x[c] + i)), magnitude);
      found = _mm_or_si128(found, _mm_cmpeq_epi32(v, infinity));
    }
  }
  bool any = _mm_movemask_epi8(found) != 0;
  for (; i < count; ++i) {
    for (int32_t c = 0; c < C; ++c) any |= std::isinf(x[c][i]);
  }
  return any;
}

// The ladder's register form here (see ZFilterLadderFrame.h): one split of
// one channel as two BroadcastLanes on the same input pair, the high
// output rounded to float as the next split reads it.
using LadderInput = __m128d;
inline __m128d LoadLadderInput(const float* p) { return LoadPair(p); }

struct LadderUnit {
  BroadcastLane low, high;
  __m128d lowOut, next;

  void Load(const ZFilterLadderLane& lane) {
    low.Load(0, lane);
    high.Load(2, lane);
    lowOut = next = _mm_setzero_pd();
  }
  void Store(ZFilterLadderLane& lane) const {
    low.Store(lane, 0);
    high.Store(lane, 2);
  }
  template <bool kFirstOrder, bool kLimited>
  void Step(const ZFilterLadderSplit& s, __m128d in) {
    static_assert(kLimited, "this build's wave keeps the limit in its recursion");
    const __m128d head = _mm_unpackhi_pd(_mm_setzero_pd(), in);
    const __m128d xn = _mm_unpacklo_pd(in, in);
    const __m128d xhi = _mm_unpackhi_pd(in, in);
    lowOut = low.Step<kFirstOrder>(s, 0, head, xn, xhi);
    next = _mm_cvtps_pd(_mm_cvtpd_ps(high.Step<kFirstOrder>(s, 2, head, xn, xhi)));
  }
  void StoreLow(float* p) const { StorePair(p, lowOut); }
  void StoreHigh(float* p) const { StorePair(p, next); }
  __m128d Next() const { return next; }
};

// Here the wave keeps the limit in its recursion, so it has no range to
// keep (the wide form's LadderRange says why those builds keep one).
constexpr bool kLadderLimitAfterWave = false;
struct LadderRange {
  void Add(const LadderUnit&) {}
  bool Within() const { return true; }
};

// The states' half of the first-order test over several units: every
// history finite (v - v is 0 exactly for a finite v, NaN for an infinity
// or NaN, and a sum of those is 0 only where each is) and neither
// section's y[n-1] (lane 1 of each) at -0.
struct LadderStateTest {
  __m128d finite = _mm_setzero_pd();
  __m128i negativeZero = _mm_setzero_si128();

  void AddLane(const BroadcastLane& l) {
    finite = _mm_add_pd(finite, _mm_sub_pd(l.x1, l.x1));
    finite = _mm_add_pd(finite, _mm_sub_pd(l.x2, l.x2));
    finite = _mm_add_pd(finite, _mm_sub_pd(l.y, l.y));
    // -0 is the sign bit alone: both 32-bit halves equal to those of -0.
    const __m128i signOnly = _mm_set_epi32(int32_t(0x80000000u), 0, int32_t(0x80000000u), 0);
    const __m128i halves = _mm_cmpeq_epi32(_mm_castpd_si128(l.y), signOnly);
    negativeZero = _mm_or_si128(negativeZero, _mm_and_si128(halves, _mm_shuffle_epi32(halves, _MM_SHUFFLE(2, 3, 0, 1))));
  }
  void Add(const LadderUnit& u) {
    AddLane(u.low);
    AddLane(u.high);
  }
  bool Passes() const {
    return _mm_movemask_pd(_mm_cmpeq_pd(finite, _mm_setzero_pd())) == 0x3 &&
           (_mm_movemask_pd(_mm_castsi128_pd(negativeZero)) & 0x2) == 0;
  }
};

#include "dsp/kernels/ZFilterLadderFrame.h"

}  // namespace

void ProcessFilterSectionDouble(ZFilterSection* section, ZFilterSectionState* state, double* in, double* out,
                                int32_t count) {
  RunSection(*section, *state, static_cast<const double*>(in), out, count);
}

void ProcessFilterSectionFloat(ZFilterSection* section, ZFilterSectionState* state, const float* in, float* out,
                               int32_t count) {
  RunSection(*section, *state, in, out, count);
}

double ProcessOnePoleFloat(float* out, const float* in, int32_t count, double gain, double feedback, double state) {
  if (count <= 0) return state;
  // Lane 0: y[n] = g*x[n] + f*y[n-1]; lane 1: y[n+1] from the same start.
  const __m128d kXn1 = _mm_set_pd(gain, 0.0);
  const __m128d kXn = _mm_set_pd(feedback * gain, gain);
  const __m128d kY = _mm_set_pd(feedback * feedback, feedback);
  const __m128d zero = _mm_setzero_pd();
  __m128d y = _mm_set1_pd(state);
  int32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m128d x = LoadPair(in + i);
    __m128d acc = _mm_mul_pd(kXn1, _mm_unpackhi_pd(zero, x));
    acc = _mm_add_pd(acc, _mm_mul_pd(kXn, _mm_unpacklo_pd(x, x)));
    acc = _mm_add_pd(acc, _mm_mul_pd(kY, y));
    StorePair(out + i, acc);
    y = _mm_unpackhi_pd(acc, acc);
  }
  double last = _mm_cvtsd_f64(y);
  if (i < count) {
    last = gain * double(in[i]) + feedback * last;
    out[i] = float(last);
  }
  return last;
}

void ProcessFilterPairDouble(ZFilterPairCoefficients* pair, double* pairState, double* data, int32_t count) {
  if (count <= 0) return;
  PairLane lane;
  lane.Load(*pair, pairState);
  for (int32_t i = 0; i < count; ++i) data[i] = lane.Step(data[i]);
  lane.Store(pairState);
}

void CombineFilterSections(ZFilterPairCoefficients* out, const ZFilterSection* first, const ZFilterSection* second) {
  const double u0 = first->b0, u1 = first->b1, u2 = first->b2, r1 = first->p1, r2 = first->p2;
  const double w0 = second->b0, w1 = second->b1, w2 = second->b2, s1 = second->p1, s2 = second->p2;
  out->c0 = u0 * w0;
  out->c1 = w0 * u1 + w1 * u0;
  out->c2 = w0 * u2 + w1 * u1 + w2 * u0;
  out->c3 = w1 * u2 + u1 * w2;
  out->c4 = u2 * w2;
  out->f1 = r1 + s1;
  out->f2 = s2 + r2 - s1 * r1;
  out->f3 = -(r1 * s2 + s1 * r2);
  out->f4 = -r2 * s2;
  out->dirty = 1;
}

void BuildSectionBlockTable(ZFilterSection* section) {
  const double a1 = section->p1, a2 = section->p2;
  const double h1 = a1;
  const double h2 = a1 * a1 + a2;
  const double h3 = a1 * a1 * a1 + 2.0 * a1 * a2;
  const double h4 = a1 * a1 * a1 * a1 + 3.0 * a1 * a1 * a2 + a2 * a2;
  const double table[24] = {
      a2, a2 * h1, a2 * h2, a2 * h3,  // y[n-2]
      h1, h2,      h3,      h4,       // y[n-1]
      1,  h1,      h2,      h3,       // u[n]
      0,  1,       h1,      h2,       // u[n+1]
      0,  0,       1,       h1,       // u[n+2]
      0,  0,       0,       1,        // u[n+3]
  };
  double* matrix = ZFilterAlignedBlock(section->blockArea);
  std::copy(table, table + 24, matrix);
  section->blockMatrix = matrix;
  section->dirty = 0;
}

void BuildPairBlockTable(ZFilterPairCoefficients* pair) {
  // Unrolls the pair's recursion over four samples: row k holds the weights
  // of the twelve variables in y[n+k], columns x[n-1..n-4], x[n..n+3],
  // y[n-1..n-4].
  const double B[5] = {pair->c0, pair->c1, pair->c2, pair->c3, pair->c4};
  const double A[5] = {0.0, pair->f1, pair->f2, pair->f3, pair->f4};
  auto xColumn = [](int32_t m) { return m < 0 ? -m - 1 : 4 + m; };  // x[n+m]
  auto yColumn = [](int32_t m) { return 8 + (-m - 1); };            // y[n+m], m < 0
  double rows[4][12] = {};
  for (int32_t k = 0; k < 4; ++k) {
    for (int32_t j = 0; j <= 4; ++j) rows[k][xColumn(k - j)] += B[j];
    for (int32_t i = 1; i <= 4; ++i) {
      if (i <= k) {
        for (int32_t c = 0; c < 12; ++c) rows[k][c] += A[i] * rows[k - i][c];
      } else {
        rows[k][yColumn(k - i)] += A[i];
      }
    }
  }
  double* matrix = ZFilterAlignedBlock(pair->blockArea);
  for (int32_t c = 0; c < 12; ++c) {
    for (int32_t k = 0; k < 4; ++k) matrix[c * 4 + k] = rows[k][c];
  }
  pair->blockMatrix = matrix;
  pair->dirty = 0;
}

void ProcessFilterCascade(ZFilterSection* sections, ZFilterSectionState* states, int32_t n, const float* in,
                          float* out, int32_t count, bool combine) {
  const DirectAccess at[1] = {{sections, states}};
  RunCascade<1>(at, n, &in, &out, count, combine);
}

void ProcessFilterCascadeIndirect(ZFilterSection* const* sections, ZFilterSectionState* const* states, int32_t n,
                                  const float* in, float* out, int32_t count, bool combine) {
  const IndirectAccess at[1] = {{sections, states}};
  RunCascade<1>(at, n, &in, &out, count, combine);
}

void ProcessFilterCascadeSamples(ZFilterSection* sections, ZFilterSectionState* states, int32_t n, const float* in,
                                 float* out, int32_t count, bool combine) {
  RunCascadeSamples(DirectAccess{sections, states}, n, in, out, count, combine);
}

void ProcessFilterCascadeIndirectSamples(ZFilterSection* const* sections, ZFilterSectionState* const* states,
                                         int32_t n, const float* in, float* out, int32_t count, bool combine) {
  RunCascadeSamples(IndirectAccess{sections, states}, n, in, out, count, combine);
}

void ProcessFilterLadder(const ZFilterLadderSplit* design, int32_t splits, const ZFilterLadderChannel* channels,
                         int32_t channelCount, int32_t count) {
  RunLadderChannels(design, splits, channels, channelCount, count);
}

}  // namespace zkernel::sse

namespace zfilter {

void ProcessCascadeTwoChannels(ZFilterSection* sections, ZFilterSectionState* states0, ZFilterSectionState* states1,
                               int32_t n, const float* in0, const float* in1, float* out0, float* out1, int32_t count,
                               bool combine) {
  using zkernel::sse::DirectAccess;
  const DirectAccess at[2] = {{sections, states0}, {sections, states1}};
  const float* const in[2] = {in0, in1};
  float* const out[2] = {out0, out1};
  zkernel::sse::RunCascade<2>(at, n, in, out, count, combine);
}

void ProcessCascadeIndirectTwoChannels(ZFilterSection* const* sections, ZFilterSectionState* const* states0,
                                       ZFilterSectionState* const* states1, int32_t n, const float* in0,
                                       const float* in1, float* out0, float* out1, int32_t count, bool combine) {
  using zkernel::sse::IndirectAccess;
  const IndirectAccess at[2] = {{sections, states0}, {sections, states1}};
  const float* const in[2] = {in0, in1};
  float* const out[2] = {out0, out1};
  zkernel::sse::RunCascade<2>(at, n, in, out, count, combine);
}

}  // namespace zfilter
