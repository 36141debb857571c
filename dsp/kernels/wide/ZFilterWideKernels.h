// The four-sample block forms of the filter section, pair and cascade
// kernels, shared by the AVX2 and AVX-512 builds. Included by
// avx2/ZFilterAvx2.cpp and avx512/ZFilterAvx512.cpp only, inside their build's
// namespace (after <immintrin.h> and the filter headers), so that each build
// compiles its own copy with its own flags and no copy can stand in for the
// other's. Both builds use 4-lane double vectors: one channel's recursion is
// latency bound (a permute, two dependent multiply-adds and the limit per
// group of four, about 19 cycles), so wider vectors would only sit idle; the
// AVX-512 build gains its wider register file in the wavefronts.
//
// Four outputs per step from the block tables that slots 150 and 151 fill
// (whichever build filled them): columns y[n-2], y[n-1], u[n..n+3] for a
// section, x[n-1..n-4], x[n..n+3], y[n-1..n-4] for a pair, lane k of each
// column the weight in y[n+k]. Products are fused into the sums in the
// tables' column order, so results differ from the SSE build's two-sample
// form by rounding only (a few units in the last place of the double
// values, growing with the pole radius).
//
// Limits as the SSE build: section outputs to -100000 .. 100000 in every
// path (NaN passes: max and min give their second operand, the state
// value), pairs and the one-pole recursion not at all. No alignment is
// required anywhere.
namespace {

constexpr double kSectionLimit = 100000.0;
// The cascade's chunk: one stack buffer of this many doubles.
constexpr int32_t kCascadeChunk = 256;

inline __m256d LimitSectionLanes(__m256d y) {
  return _mm256_min_pd(_mm256_set1_pd(kSectionLimit), _mm256_max_pd(_mm256_set1_pd(-kSectionLimit), y));
}

// Written so that NaN passes (a comparison with NaN is false).
inline double LimitSectionValue(double y) {
  y = y < -kSectionLimit ? -kSectionLimit : y;
  return y > kSectionLimit ? kSectionLimit : y;
}

inline double FilterFma(double a, double b, double c) {
  return _mm_cvtsd_f64(_mm_fmadd_sd(_mm_set_sd(a), _mm_set_sd(b), _mm_set_sd(c)));
}

inline __m256d FilterLane0(__m256d v) { return _mm256_permute4x64_pd(v, 0x00); }
inline __m256d FilterLane1(__m256d v) { return _mm256_permute4x64_pd(v, 0x55); }
inline __m256d FilterLane2(__m256d v) { return _mm256_permute4x64_pd(v, 0xAA); }
inline __m256d FilterLane3(__m256d v) { return _mm256_permute4x64_pd(v, 0xFF); }
inline double FilterLaneValue(__m256d v, int32_t k) {
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, v);
  return lanes[k];
}

inline __m256d LoadFilterGroup(const double* p) { return _mm256_loadu_pd(p); }
inline __m256d LoadFilterGroup(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
inline void StoreFilterGroup(double* p, __m256d v) { _mm256_storeu_pd(p, v); }
inline void StoreFilterGroup(float* p, __m256d v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }

// One sample of a section, every step fused:
//   y = p2*y2 + (y1*p1 + (b2*x2 + (x1*b1 + b0*x))), limited.
// Cost: one multiply, four multiply-adds and the limit.
struct SectionSample {
  double b0, b1, b2, a1, a2;
  double x1, x2, y1, y2;

  void Load(const ZFilterSection& s, const ZFilterSectionState& st) {
    b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.p1, a2 = s.p2;
    x1 = st.x1, x2 = st.x2, y1 = st.y1, y2 = st.y2;
  }
  double Step(double x) {
    double v = FilterFma(x1, b1, b0 * x);
    v = FilterFma(b2, x2, v);
    v = FilterFma(y1, a1, v);
    v = LimitSectionValue(FilterFma(a2, y2, v));
    x2 = x1, x1 = x, y2 = y1, y1 = v;
    return v;
  }
  void Store(ZFilterSectionState& st) const { st.x1 = x1, st.x2 = x2, st.y1 = y1, st.y2 = y2; }
};

// One section, four samples a step from its block table. The history is
// the last group's inputs and outputs (lanes 2 and 3 the older and newer).
// Per group: w = b2*x[m-2] + (b1*x[m-1] + b0*x[m]) in the lanes, then
// y = ((((c2*w[n] + c3*w[n+1]) + c4*w[n+2]) + c5*w[n+3]) + c0*y[n-2]) +
// c1*y[n-1], limited. Cost: 7 multiply-adds, 1 multiply, 8 permutes and
// the two-instruction limit per four samples.
struct SectionBlock {
  // The table and the feed-forward coefficients are read from memory at
  // every step (loads are cheap; registers are not: a wavefront of four
  // keeps only each stage's two history vectors in them).
  const double* m;
  const ZFilterSection* coefficients;
  __m256d x, y;

  // The table must be current (BuildSectionBlockTable).
  void Load(const ZFilterSection& s, const ZFilterSectionState& st) {
    m = s.blockMatrix;
    coefficients = &s;
    x = _mm256_set_pd(st.x1, st.x2, 0.0, 0.0);
    y = _mm256_set_pd(st.y1, st.y2, 0.0, 0.0);
  }

  // x[n..n+3] in, y[n..n+3] out.
  __m256d Step(__m256d in) { return Step(in, x, y); }
  // The same on a history held by the caller (a wave's, in registers).
  __m256d Step(__m256d in, __m256d& x, __m256d& y) const {
    const __m256d older2 = _mm256_permute2f128_pd(x, in, 0x21);  // x[n-2 .. n+1]
    const __m256d older1 = _mm256_shuffle_pd(older2, in, 0x5);    // x[n-1 .. n+2]
    const __m256d b0 = _mm256_broadcast_sd(&coefficients->b0);
    const __m256d b1 = _mm256_broadcast_sd(&coefficients->b1);
    const __m256d b2 = _mm256_broadcast_sd(&coefficients->b2);
    const __m256d w = _mm256_fmadd_pd(b2, older2, _mm256_fmadd_pd(b1, older1, _mm256_mul_pd(b0, in)));
    __m256d acc = _mm256_mul_pd(_mm256_loadu_pd(m + 8), FilterLane0(w));
    acc = _mm256_fmadd_pd(_mm256_loadu_pd(m + 12), FilterLane1(w), acc);
    acc = _mm256_fmadd_pd(_mm256_loadu_pd(m + 16), FilterLane2(w), acc);
    acc = _mm256_fmadd_pd(_mm256_loadu_pd(m + 20), FilterLane3(w), acc);
    acc = _mm256_fmadd_pd(_mm256_loadu_pd(m), FilterLane2(y), acc);
    acc = _mm256_fmadd_pd(_mm256_loadu_pd(m + 4), FilterLane3(y), acc);
    x = in;
    y = LimitSectionLanes(acc);
    return y;
  }

  void ToSample(SectionSample& one, const ZFilterSection& s) const {
    one.b0 = s.b0, one.b1 = s.b1, one.b2 = s.b2, one.a1 = s.p1, one.a2 = s.p2;
    one.x1 = FilterLaneValue(x, 3), one.x2 = FilterLaneValue(x, 2), one.y1 = FilterLaneValue(y, 3), one.y2 = FilterLaneValue(y, 2);
  }
  void Store(ZFilterSectionState& st) const {
    st.x1 = FilterLaneValue(x, 3), st.x2 = FilterLaneValue(x, 2), st.y1 = FilterLaneValue(y, 3), st.y2 = FilterLaneValue(y, 2);
  }
};

// A combined pair, four samples a step from its block table; the history
// is the last group's inputs and outputs. Not limited. Cost: 12
// multiply-adds and 11 permutes per four samples.
struct PairBlock {
  __m256d c[12];
  __m256d x, y;

  // The table must be current (BuildPairBlockTable). state: x1..x4, y1..y4.
  void Load(const ZFilterPairCoefficients& pair, const double* state) {
    for (int32_t k = 0; k < 12; ++k) c[k] = _mm256_loadu_pd(pair.blockMatrix + 4 * k);
    x = _mm256_set_pd(state[0], state[1], state[2], state[3]);
    y = _mm256_set_pd(state[4], state[5], state[6], state[7]);
  }

  __m256d Step(__m256d in) { return Step(in, x, y); }
  __m256d Step(__m256d in, __m256d& x, __m256d& y) const {
    __m256d acc = _mm256_mul_pd(c[4], FilterLane0(in));
    acc = _mm256_fmadd_pd(c[5], FilterLane1(in), acc);
    acc = _mm256_fmadd_pd(c[6], FilterLane2(in), acc);
    acc = _mm256_fmadd_pd(c[7], FilterLane3(in), acc);
    acc = _mm256_fmadd_pd(c[0], FilterLane3(x), acc);
    acc = _mm256_fmadd_pd(c[1], FilterLane2(x), acc);
    acc = _mm256_fmadd_pd(c[2], FilterLane1(x), acc);
    acc = _mm256_fmadd_pd(c[3], FilterLane0(x), acc);
    acc = _mm256_fmadd_pd(c[8], FilterLane3(y), acc);
    acc = _mm256_fmadd_pd(c[9], FilterLane2(y), acc);
    acc = _mm256_fmadd_pd(c[10], FilterLane1(y), acc);
    acc = _mm256_fmadd_pd(c[11], FilterLane0(y), acc);
    x = in;
    y = acc;
    return y;
  }

  void Store(double* state) const {
    for (int32_t k = 0; k < 4; ++k) {
      state[k] = FilterLaneValue(x, 3 - k);
      state[4 + k] = FilterLaneValue(y, 3 - k);
    }
  }
};

// The pair's equation one sample at a time, as the SSE build writes it.
struct PairSample {
  double k0, k1, k2, k3, k4, f1, f2, f3, f4;
  double s[8];

  void Load(const ZFilterPairCoefficients& p, const double* state) {
    k0 = p.c0, k1 = p.c1, k2 = p.c2, k3 = p.c3, k4 = p.c4, f1 = p.f1, f2 = p.f2, f3 = p.f3, f4 = p.f4;
    for (int32_t k = 0; k < 8; ++k) s[k] = state[k];
  }
  double Step(double x) {
    const double y = k0 * x + k1 * s[0] + k2 * s[1] + k3 * s[2] + k4 * s[3] + f1 * s[4] + f2 * s[5] + f3 * s[6] +
                     f4 * s[7];
    s[3] = s[2], s[2] = s[1], s[1] = s[0], s[0] = x;
    s[7] = s[6], s[6] = s[5], s[5] = s[4], s[4] = y;
    return y;
  }
  void Store(double* state) const {
    for (int32_t k = 0; k < 8; ++k) state[k] = s[k];
  }
};

inline void EnsureSectionTable(ZFilterSection& s) {
  if (s.blockMatrix == nullptr || s.dirty != 0) zkernel::BuildSectionBlockTable(&s);
}
inline void EnsurePairTable(ZFilterPairCoefficients& p) {
  if (p.blockMatrix == nullptr || p.dirty != 0) zkernel::BuildPairBlockTable(&p);
}

// One section over count samples: groups of four while four remain, then
// the per-sample step.
template <typename In, typename Out>
void RunSectionBlocks(ZFilterSection& s, ZFilterSectionState& state, const In* in, Out* out, int32_t count) {
  const int32_t blocks = count & ~int32_t{3};
  SectionSample one;
  if (blocks > 0) {
    EnsureSectionTable(s);
    SectionBlock lane;
    lane.Load(s, state);
    for (int32_t i = 0; i < blocks; i += 4) StoreFilterGroup(out + i, lane.Step(LoadFilterGroup(in + i)));
    lane.ToSample(one, s);
  } else {
    one.Load(s, state);
  }
  for (int32_t i = blocks; i < count; ++i) out[i] = Out(one.Step(double(in[i])));
  one.Store(state);
}

// G successive stages of a cascade in one loop over groups of four, in
// place over data: at step t stage j works on group t - j, the one stage
// j - 1 finished on the step before (the stages run highest first within a
// step). The G recursions of a step are independent, so their latencies
// overlap. Every stage computes exactly what it computes alone, so the
// result is bit for bit the stages run one after another. A step runs the
// stages Low..High (a filling or draining step of a run of at least G - 1
// groups, known here), or where kGuarded those with a group in range.
template <int32_t G, bool kGuarded, int32_t Low, int32_t High, typename Lane, int32_t... J>
__attribute__((always_inline)) inline void FilterWaveStep(const Lane* lanes, __m256d* x, __m256d* y, double* data,
                                                    int32_t groups, int32_t t,
                                                    std::integer_sequence<int32_t, J...>) {
  auto stage = [&]<int32_t j>() __attribute__((always_inline)) {
    if constexpr (j >= Low && j <= High) {
      const int32_t u = t - j;
      if (kGuarded && (u < 0 || u >= groups)) return;
      if constexpr (j == 0) {
        lanes[0].Step(LoadFilterGroup(data + 4 * u), x[0], y[0]);
      } else {
        lanes[j].Step(y[j - 1], x[j], y[j]);
      }
      if constexpr (j == G - 1) StoreFilterGroup(data + 4 * u, y[j]);
    }
  };
  (stage.template operator()<G - 1 - J>(), ...);
}

// The histories are held here, apart from the lanes' constants: in a local
// copy of the lanes the AVX2 build's register allocation kept a wave of two
// sections' histories on the stack, each step's recursion waiting on a
// store and a reload (about 40 % of the AVX-512 build's time again at 32
// samples). The filling and draining steps of a run of at least G - 1
// groups are written out with their stages known, so that the only loop
// is the steady one.
template <int32_t G, typename Lane>
void RunFilterWave(Lane* lanes, double* data, int32_t groups) {
  __m256d x[G], y[G];
  for (int32_t j = 0; j < G; ++j) x[j] = lanes[j].x, y[j] = lanes[j].y;
  constexpr auto order = std::make_integer_sequence<int32_t, G>{};
  if (groups >= G - 1) {
    [&]<int32_t... T>(std::integer_sequence<int32_t, T...>) __attribute__((always_inline)) {
      (FilterWaveStep<G, false, 0, T>(lanes, x, y, data, groups, T, order), ...);
    }(std::make_integer_sequence<int32_t, G - 1>{});
    for (int32_t t = G - 1; t < groups; ++t) FilterWaveStep<G, false, 0, G - 1>(lanes, x, y, data, groups, t, order);
    [&]<int32_t... T>(std::integer_sequence<int32_t, T...>) __attribute__((always_inline)) {
      (FilterWaveStep<G, false, T + 1, G - 1>(lanes, x, y, data, groups, groups + T, order), ...);
    }(std::make_integer_sequence<int32_t, G - 1>{});
  } else {
    for (int32_t t = 0; t < groups + G - 1; ++t) {
      FilterWaveStep<G, true, 0, G - 1>(lanes, x, y, data, groups, t, order);
    }
  }
  for (int32_t j = 0; j < G; ++j) lanes[j].x = x[j], lanes[j].y = y[j];
}

// Stages per wavefront. A section's step is long (the feed-forward
// multiply-adds, the shuffles of its lanes, then the recursion's two
// multiply-adds and the limit), so more stages than the recursion alone
// would need keep the units busy: 32 all-pass sections measured fastest at
// six (AVX2 and AVX-512) against three, four and eight.
constexpr int32_t kSectionWaveSize = 6;
constexpr int32_t kPairWaveSize = 3;

// stages stages from first on in wavefronts of at most Max, spread evenly
// (9 as 3, 3, 3); run<G>(first) runs one wavefront. One wavefront (at most
// Max stages, the usual cascade) needs no integer division.
template <int32_t Max, typename Run>
void SplitIntoFilterWaves(int32_t first, int32_t stages, int32_t stride, const Run& run) {
  if (stages <= 0) return;
  const int32_t waves = (stages + Max - 1) / Max;
  const int32_t even = waves == 1 ? stages : stages / waves;
  const int32_t larger = waves == 1 ? 0 : stages % waves;
  for (int32_t w = 0; w < waves; ++w) {
    const int32_t size = even + (w < larger ? 1 : 0);
    [&]<int32_t... I>(std::integer_sequence<int32_t, I...>) {
      ((size == I + 1 ? run.template operator()<I + 1>(first) : void()), ...);
    }(std::make_integer_sequence<int32_t, Max>{});
    first += size * stride;
  }
}

struct CascadeArrays {
  ZFilterSection* sections;
  ZFilterSectionState* states;
  ZFilterSection& Section(int32_t i) const { return sections[i]; }
  ZFilterSectionState& State(int32_t i) const { return states[i]; }
};
struct CascadeLists {
  ZFilterSection* const* sections;
  ZFilterSectionState* const* states;
  ZFilterSection& Section(int32_t i) const { return *sections[i]; }
  ZFilterSectionState& State(int32_t i) const { return *states[i]; }
};

template <int32_t G, typename Access>
void RunSectionWaveOn(const Access& at, int32_t first, double* data, int32_t count) {
  SectionBlock lanes[G];
  for (int32_t j = 0; j < G; ++j) {
    EnsureSectionTable(at.Section(first + j));
    lanes[j].Load(at.Section(first + j), at.State(first + j));
  }
  RunFilterWave<G>(lanes, data, count / 4);
  for (int32_t j = 0; j < G; ++j) lanes[j].Store(at.State(first + j));
}

// Pairs (first, first + 1) .. (first + 2G - 2, first + 2G - 1); their
// history lives in the two sections' states (first: y1, x1, y2, x2;
// second: y3, x3, y4, x4).
template <int32_t G, typename Access>
void RunPairWaveOn(const Access& at, int32_t first, double* data, int32_t count) {
  PairBlock lanes[G];
  for (int32_t j = 0; j < G; ++j) {
    const int32_t k = first + 2 * j;
    ZFilterSectionState& r0 = at.State(k);
    ZFilterSectionState& r1 = at.State(k + 1);
    ZFilterPairCoefficients* pair = at.Section(k).CombineWith(at.Section(k + 1), &r0, &r1);
    EnsurePairTable(*pair);
    const double state[8] = {r0.x1, r0.x2, r1.x1, r1.x2, r0.y1, r0.y2, r1.y1, r1.y2};
    lanes[j].Load(*pair, state);
  }
  RunFilterWave<G>(lanes, data, count / 4);
  for (int32_t j = 0; j < G; ++j) {
    double s[8];
    lanes[j].Store(s);
    ZFilterSectionState& r0 = at.State(first + 2 * j);
    ZFilterSectionState& r1 = at.State(first + 2 * j + 1);
    r0.x1 = s[0], r0.x2 = s[1], r1.x1 = s[2], r1.x2 = s[3];
    r0.y1 = s[4], r0.y2 = s[5], r1.y1 = s[6], r1.y2 = s[7];
  }
}

// The cascade: blocks of at most 256 samples (a multiple of four) in place
// in one stack buffer of doubles, pairs first, then the single sections,
// each group of stages one wavefront; the last count % 4 samples, and
// blocks under 8, one sample at a time through the per-sample form.
template <typename Access>
void RunCascadeBlocks(const Access& at, int32_t n, const float* in, float* out, int32_t count, bool request,
                      void (*samples)(const Access&, int32_t, const float*, float*, int32_t, bool)) {
  if (count <= 0) return;
  if (n <= 0) {
    if (in != out) zvec::Copy(in, out, count);
    return;
  }
  if (n == 1) {
    zkernel::ProcessFilterSectionFloat(&at.Section(0), &at.State(0), in, out, count);
    return;
  }
  const bool combine = request && at.Section(0).pairable != 0;
  if (count < 8) {
    samples(at, n, in, out, count, combine);
    return;
  }
  const int32_t blockCount = count & ~int32_t{3};
  const int32_t pairCount = combine ? n / 2 : 0;
  alignas(32) double data[kCascadeChunk];
  for (int32_t done = 0; done < blockCount;) {
    const int32_t chunk = blockCount - done < kCascadeChunk ? blockCount - done : kCascadeChunk;
    // The conversions at this build's width (the chunk is a multiple of
    // four): the same exact widening and rounding as the library's pass,
    // which runs two lanes a step and took about 75 instructions each way
    // for a 32-sample block.
    for (int32_t i = 0; i < chunk; i += 4) StoreFilterGroup(data + i, LoadFilterGroup(in + done + i));
    SplitIntoFilterWaves<kPairWaveSize>(0, pairCount, 2, [&]<int32_t G>(int32_t first) {
      RunPairWaveOn<G>(at, first, data, chunk);
    });
    SplitIntoFilterWaves<kSectionWaveSize>(2 * pairCount, n - 2 * pairCount, 1, [&]<int32_t G>(int32_t first) {
      RunSectionWaveOn<G>(at, first, data, chunk);
    });
    for (int32_t i = 0; i < chunk; i += 4) StoreFilterGroup(out + done + i, LoadFilterGroup(data + i));
    done += chunk;
  }
  if (blockCount < count) samples(at, n, in + blockCount, out + blockCount, count - blockCount, combine);
}

void CascadeSamplesOfArrays(const CascadeArrays& at, int32_t n, const float* in, float* out, int32_t count,
                            bool combine) {
  sse::ProcessFilterCascadeSamples(at.sections, at.states, n, in, out, count, combine);
}
void CascadeSamplesOfLists(const CascadeLists& at, int32_t n, const float* in, float* out, int32_t count,
                           bool combine) {
  sse::ProcessFilterCascadeIndirectSamples(at.sections, at.states, n, in, out, count, combine);
}

}  // namespace

void ProcessFilterSectionDouble(ZFilterSection* section, ZFilterSectionState* state, double* in, double* out,
                                int32_t count) {
  if (count <= 0) return;
  RunSectionBlocks(*section, *state, static_cast<const double*>(in), out, count);
}

void ProcessFilterSectionFloat(ZFilterSection* section, ZFilterSectionState* state, const float* in, float* out,
                               int32_t count) {
  if (count <= 0) return;
  if (count < 8) {
    // Short blocks leave the table (and dirty) as they are.
    SectionSample one;
    one.Load(*section, *state);
    for (int32_t i = 0; i < count; ++i) out[i] = float(one.Step(double(in[i])));
    one.Store(*state);
    return;
  }
  RunSectionBlocks(*section, *state, in, out, count);
}

double ProcessOnePoleFloat(float* out, const float* in, int32_t count, double gain, double feedback, double state) {
  if (count <= 0) return state;
  // Four outputs a step from the powers of the pole:
  //   y[n+k] = sum over j <= k of gain*p^(k-j)*x[n+j], + p^(k+1)*y[n-1],
  // x[n+j] entering only the lanes k >= j (the others take an exact zero,
  // so an infinite input stays out of the earlier lanes); the recursion
  // is one multiply-add and one permute per four samples. Cost per four
  // samples: 5 multiply-adds, 3 blends, 4 permutes. The rest one at a
  // time: x*gain + p*y, fused.
  const double p = feedback, p2 = p * p, p3 = p2 * p, p4 = p2 * p2;
  const __m256d weight = _mm256_set_pd(gain * p3, gain * p2, gain * p, gain);  // of x[n] in y[n..n+3]
  const __m256d weight1 = _mm256_set_pd(gain * p2, gain * p, gain, 0.0);
  const __m256d weight2 = _mm256_set_pd(gain * p, gain, 0.0, 0.0);
  const __m256d weight3 = _mm256_set_pd(gain, 0.0, 0.0, 0.0);
  const __m256d powers = _mm256_set_pd(p4, p3, p2, p);
  const __m256d zero = _mm256_setzero_pd();
  __m256d y = _mm256_set1_pd(state);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m256d x = LoadFilterGroup(in + i);
    __m256d acc = _mm256_mul_pd(weight, FilterLane0(x));
    acc = _mm256_fmadd_pd(weight1, _mm256_blend_pd(FilterLane1(x), zero, 0x1), acc);
    acc = _mm256_fmadd_pd(weight2, _mm256_blend_pd(FilterLane2(x), zero, 0x3), acc);
    acc = _mm256_fmadd_pd(weight3, _mm256_blend_pd(FilterLane3(x), zero, 0x7), acc);
    acc = _mm256_fmadd_pd(powers, y, acc);
    StoreFilterGroup(out + i, acc);
    y = FilterLane3(acc);
  }
  double last = _mm256_cvtsd_f64(y);
  for (; i < count; ++i) {
    last = FilterFma(double(in[i]), gain, p * last);
    out[i] = float(last);
  }
  return last;
}

void ProcessFilterPairDouble(ZFilterPairCoefficients* pair, double* pairState, double* data, int32_t count) {
  if (count <= 0) return;
  const int32_t blocks = count & ~int32_t{3};
  PairSample one;
  if (blocks > 0) {
    EnsurePairTable(*pair);
    PairBlock lane;
    lane.Load(*pair, pairState);
    for (int32_t i = 0; i < blocks; i += 4) StoreFilterGroup(data + i, lane.Step(LoadFilterGroup(data + i)));
    lane.Store(pairState);
  }
  one.Load(*pair, pairState);
  for (int32_t i = blocks; i < count; ++i) data[i] = one.Step(data[i]);
  one.Store(pairState);
}

void CombineFilterSections(ZFilterPairCoefficients* out, const ZFilterSection* first, const ZFilterSection* second) {
  // Primed: the second section. Numerator products with fused steps.
  const double b0 = first->b0, b1 = first->b1, b2 = first->b2, a1 = first->p1, a2 = first->p2;
  const double d0 = second->b0, d1 = second->b1, d2 = second->b2, e1 = second->p1, e2 = second->p2;
  out->c0 = d0 * b0;
  out->c1 = FilterFma(d0, b1, d1 * b0);
  out->c2 = FilterFma(d2, b0, FilterFma(d1, b1, d0 * b2));
  out->c3 = FilterFma(d2, b1, d1 * b2);
  out->c4 = d2 * b2;
  out->f1 = a1 + e1;
  out->f2 = (e2 + a2) - e1 * a1;
  out->f3 = -(a1 * e2 + e1 * a2);
  out->f4 = -(e2 * a2);
  out->dirty = 1;
}

void BuildSectionBlockTable(ZFilterSection* section) {
  const double a1 = section->p1, a2 = section->p2;
  const double a1a1 = a1 * a1;
  const double h1 = a1;
  const double h2 = a2 + a1a1;
  const double h3 = FilterFma(2.0, a2 * a1, a1a1 * a1);
  const double h4 = FilterFma(a2, FilterFma(3.0, a1a1, a2), a1a1 * a1a1);
  const double table[24] = {
      a2, a2 * h1, a2 * h2, h3 * a2,  // y[n-2]
      h1, h2,      h3,      h4,       // y[n-1]
      1,  h1,      h2,      h3,       // u[n]
      0,  1,       h1,      h2,       // u[n+1]
      0,  0,       1,       h1,       // u[n+2]
      0,  0,       0,       1,        // u[n+3]
  };
  double* matrix = ZFilterAlignedBlock(section->blockArea);
  for (int32_t k = 0; k < 24; ++k) matrix[k] = table[k];
  section->blockMatrix = matrix;
  section->dirty = 0;
}

void BuildPairBlockTable(ZFilterPairCoefficients* pair) {
  // Row k holds the weights of the twelve variables in y[n+k] (columns
  // x[n-1..n-4], x[n..n+3], y[n-1..n-4]): the recursion substituted into
  // itself, each substitution a fused multiply-add.
  const double B[5] = {pair->c0, pair->c1, pair->c2, pair->c3, pair->c4};
  const double A[5] = {0.0, pair->f1, pair->f2, pair->f3, pair->f4};
  auto xColumn = [](int32_t m) { return m < 0 ? -m - 1 : 4 + m; };  // x[n+m]
  auto yColumn = [](int32_t m) { return 8 + (-m - 1); };            // y[n+m], m < 0
  double rows[4][12] = {};
  for (int32_t k = 0; k < 4; ++k) {
    for (int32_t j = 0; j <= 4; ++j) rows[k][xColumn(k - j)] += B[j];
    for (int32_t i = 1; i <= 4; ++i) {
      if (i <= k) {
        for (int32_t c = 0; c < 12; ++c) rows[k][c] = FilterFma(A[i], rows[k - i][c], rows[k][c]);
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
  RunCascadeBlocks(CascadeArrays{sections, states}, n, in, out, count, combine, CascadeSamplesOfArrays);
}

void ProcessFilterCascadeIndirect(ZFilterSection* const* sections, ZFilterSectionState* const* states, int32_t n,
                                  const float* in, float* out, int32_t count, bool combine) {
  RunCascadeBlocks(CascadeLists{sections, states}, n, in, out, count, combine, CascadeSamplesOfLists);
}
