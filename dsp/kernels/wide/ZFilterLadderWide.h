// The filter ladder's wide form (dsp/ZFilterLadder.h), one text for the
// AVX2 and AVX-512 builds: included inside each build's namespace
// (avx2/ZFilterLadderAvx2.cpp, avx512/ZFilterLadderAvx512.cpp), so each
// object compiles its own copy for its own instructions. No include guard.
//
// A split of one channel lives in one 256-bit register: its low section's
// two-sample step in the lower half, its high section's in the upper, both
// on the same input pair. Each half is the SSE build's two-sample step of
// its section (sse/ZFilterSse.cpp, BroadcastLane and LadderStage): the
// same products and sums in the same order, unfused, the same limit, the
// same float rounding of the carried signal, and the same choice of the
// first-order form; so the builds give the same bits, and what the wide
// registers save is half the multiplies, adds, limits and shuffles, and
// the input's broadcasts formed once per split instead of twice. The
// AVX-512 build runs the same 256-bit text with its 32 registers, which
// keep a wavefront's coefficients out of memory; a split's recursion is
// latency bound, so wider lanes would only spread one step over more
// shuffles. No library template is called here: one instantiated in a
// wide build would be compiled for its instructions and could be kept for
// every caller (the few library calls below are builtins or C functions).

namespace {

constexpr double kLadderLimit = 100000.0;
// Splits per wavefront, as in the SSE build (which measured four fastest).
constexpr int32_t kLadderWaveWide = 4;

// max(lo, y) and min(hi, .) give their second operand when one is NaN, so
// NaN passes, as in the SSE build.
inline __m256d LadderLimit(__m256d y) {
  return _mm256_min_pd(_mm256_set1_pd(kLadderLimit), _mm256_max_pd(_mm256_set1_pd(-kLadderLimit), y));
}

// The SSE build's scalar limit: NaN passes (a comparison with NaN is false).
inline double LadderLimit(double y) {
  y = y < -kLadderLimit ? -kLadderLimit : y;
  return y > kLadderLimit ? kLadderLimit : y;
}

// The SSE build's lone step for an odd last sample, on the state record.
inline double LadderStepAlone(const ZFilterSection& s, ZFilterSectionState& state, double in) {
  const double out = LadderLimit(s.b0 * in + s.b1 * state.x1 + s.b2 * state.x2 + s.p1 * state.y1 + s.p2 * state.y2);
  state.x2 = state.x1;
  state.x1 = in;
  state.y2 = state.y1;
  state.y1 = out;
  return out;
}

inline bool LadderPositiveZero(double v) { return v == 0.0 && !__builtin_signbit(v); }

// The SSE build's condition for the first-order form (see BroadcastLane
// there for why it is exact): b2 and a2 exactly +0, a1 positive with a1^2
// still positive, finite coefficients and history, and y1 not -0.
inline bool LadderFirstOrderExact(const ZFilterSection& s, const ZFilterSectionState& state) {
  return LadderPositiveZero(s.b2) && LadderPositiveZero(s.p2) && s.p1 > 1e-150 && s.p1 < 1e150 &&
         __builtin_isfinite(s.b0) && __builtin_isfinite(s.b1) && __builtin_isfinite(state.x1) && __builtin_isfinite(state.x2) &&
         __builtin_isfinite(state.y1) && __builtin_isfinite(state.y2) && !(state.y1 == 0.0 && __builtin_signbit(state.y1));
}

// Whether a float block holds an infinity (NaN does not count): one
// integer compare per eight samples.
inline bool LadderHoldsInfinity(const float* x, int32_t count) {
  const __m256i magnitude = _mm256_set1_epi32(0x7FFFFFFF);
  const __m256i infinity = _mm256_set1_epi32(0x7F800000);
  __m256i found = _mm256_setzero_si256();
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i v = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i)), magnitude);
    found = _mm256_or_si256(found, _mm256_cmpeq_epi32(v, infinity));
  }
  bool any = _mm256_movemask_epi8(found) != 0;
  for (; i < count; ++i) any |= __builtin_isinf(x[i]);
  return any;
}

// Two floats, widened, in both halves: [x0, x1, x0, x1].
inline __m256d LoadLadderPair(const float* p) {
  const __m128d pair = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
  return _mm256_cvtps_pd(_mm_castpd_ps(_mm_movedup_pd(pair)));
}

inline void StoreLadderPair(float* p, __m128 v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v)); }

// One split of one channel: (low, high) as the halves of each register.
struct LadderSplit {
  __m256d kXn1, kXn, kX1, kX2, kY1, kY2;
  __m256d x1, x2, y;
  // The high output rounded to float and widened again, in both halves:
  // the next split's input pair.
  __m256d next;

  void Load(const ZFilterSection& l, const ZFilterSection& h, const ZFilterSectionState& ls,
            const ZFilterSectionState& hs) {
    // The SSE build's lane constants, lane 0 (y[n]) below lane 1 (y[n+1]).
    const auto pair = [](const ZFilterSection& lo, const ZFilterSection& hi, auto lane0, auto lane1) {
      return _mm256_set_pd(lane1(hi), lane0(hi), lane1(lo), lane0(lo));
    };
    const auto zero = [](const ZFilterSection&) { return 0.0; };
    const auto b0 = [](const ZFilterSection& s) { return s.b0; };
    const auto b1 = [](const ZFilterSection& s) { return s.b1; };
    const auto b2 = [](const ZFilterSection& s) { return s.b2; };
    const auto a1 = [](const ZFilterSection& s) { return s.p1; };
    const auto a2 = [](const ZFilterSection& s) { return s.p2; };
    kXn1 = pair(l, h, zero, b0);
    kXn = pair(l, h, b0, [](const ZFilterSection& s) { return s.b1 + s.p1 * s.b0; });
    kX1 = pair(l, h, b1, [](const ZFilterSection& s) { return s.b2 + s.p1 * s.b1; });
    kX2 = pair(l, h, b2, [](const ZFilterSection& s) { return s.p1 * s.b2; });
    kY1 = pair(l, h, a1, [](const ZFilterSection& s) { return s.p1 * s.p1 + s.p2; });
    kY2 = pair(l, h, a2, [](const ZFilterSection& s) { return s.p1 * s.p2; });
    x1 = _mm256_set_pd(hs.x1, hs.x1, ls.x1, ls.x1);
    x2 = _mm256_set_pd(hs.x2, hs.x2, ls.x2, ls.x2);
    y = _mm256_set_pd(hs.y1, hs.y2, ls.y1, ls.y2);
  }

  void Store(ZFilterSectionState& ls, ZFilterSectionState& hs) const {
    alignas(32) double a[4], b[4], c[4];
    _mm256_store_pd(a, x1);
    _mm256_store_pd(b, x2);
    _mm256_store_pd(c, y);
    ls = {c[1], a[0], c[0], b[0]};
    hs = {c[3], a[2], c[2], b[2]};
  }

  // in = [x[n], x[n+1]] in both halves; returns both outputs as floats
  // (low pair, then high pair) and leaves next for the next split.
  template <bool kFirstOrder>
  __m128 Step(__m256d in) {
    const __m256d head = _mm256_unpackhi_pd(_mm256_setzero_pd(), in);
    const __m256d xn = _mm256_unpacklo_pd(in, in);
    const __m256d xhi = _mm256_unpackhi_pd(in, in);
    __m256d acc = _mm256_mul_pd(kXn1, head);
    acc = _mm256_add_pd(acc, _mm256_mul_pd(kXn, xn));
    acc = _mm256_add_pd(acc, _mm256_mul_pd(kX1, x1));
    if constexpr (kFirstOrder) {
      acc = _mm256_add_pd(acc, _mm256_mul_pd(kY1, _mm256_unpackhi_pd(y, y)));
    } else {
      acc = _mm256_add_pd(acc, _mm256_mul_pd(kX2, x2));
      acc = _mm256_add_pd(acc, _mm256_mul_pd(kY1, _mm256_unpackhi_pd(y, y)));
      acc = _mm256_add_pd(acc, _mm256_mul_pd(kY2, _mm256_unpacklo_pd(y, y)));
    }
    x2 = xn;
    x1 = xhi;
    y = LadderLimit(acc);
    const __m128 rounded = _mm256_cvtpd_ps(y);
    next = _mm256_cvtps_pd(_mm_movehl_ps(rounded, rounded));
    return rounded;
  }
};

// S successive splits of C channels as one wavefront over units two-sample
// steps: at step t split j works on unit t - j, from the pair split j - 1
// left on the step before (so the splits run from the last to the first
// within a step). Split j of channel c is lane c * S + j.
template <int32_t C, int32_t S, bool kFirstOrder, int32_t... K>
void RunLadderWideWave(LadderSplit* source, const float* const* in, float* const* const* bands, int32_t units,
                       std::integer_sequence<int32_t, K...>) {
  LadderSplit lanes[C * S] = {source[K]...};
  auto stage = [&]<int32_t k>(int32_t t, bool guarded) __attribute__((always_inline)) {
    constexpr int32_t j = S - 1 - k / C, c = k % C, lane = c * S + j;
    const int32_t u = t - j;
    if (guarded && (u < 0 || u >= units)) return;
    __m256d x;
    if constexpr (j == 0) {
      x = LoadLadderPair(in[c] + 2 * u);
    } else {
      x = lanes[lane - 1].next;
    }
    const __m128 out = lanes[lane].template Step<kFirstOrder>(x);
    StoreLadderPair(bands[c][j] + 2 * u, out);
    if constexpr (j == S - 1) StoreLadderPair(bands[c][S] + 2 * u, _mm_movehl_ps(out, out));
  };
  auto step = [&](int32_t t, bool guarded) __attribute__((always_inline)) {
    (stage.template operator()<K>(t, guarded), ...);
  };
  const int32_t total = units + S - 1;
  int32_t t = 0;
  for (; t < (S - 1 < units ? S - 1 : units); ++t) step(t, true);
  for (; t < units; ++t) step(t, false);
  for (; t < total; ++t) step(t, true);
  ((source[K] = lanes[K]), ...);
}

// Splits first .. first + S - 1 of C channels over count samples: the
// wavefront (in the first-order form where every section, state and input
// allows it), then the odd last sample split after split on the records.
template <int32_t C, int32_t S>
void RunLadderWide(const ZFilterSection* const* low, const ZFilterSection* const* high, int32_t first,
                   const ZFilterLadderChannel* channels, const float* const* in, float* const* out, int32_t count) {
  LadderSplit lanes[C * S];
  bool firstOrder = true;
  for (int32_t c = 0; c < C; ++c) {
    for (int32_t j = 0; j < S; ++j) {
      const ZFilterSection& l = *low[first + j];
      const ZFilterSection& h = *high[first + j];
      const ZFilterSectionState& ls = *channels[c].low[first + j];
      const ZFilterSectionState& hs = *channels[c].high[first + j];
      lanes[c * S + j].Load(l, h, ls, hs);
      firstOrder = firstOrder && LadderFirstOrderExact(l, ls) && LadderFirstOrderExact(h, hs);
    }
    // Later splits read limited values, which are finite or NaN.
    firstOrder = firstOrder && !LadderHoldsInfinity(in[c], count);
  }
  float* groupBands[C][S + 1];
  float* const* bandRows[C];
  for (int32_t c = 0; c < C; ++c) {
    for (int32_t j = 0; j < S; ++j) groupBands[c][j] = channels[c].bands[first + j];
    groupBands[c][S] = out[c];
    bandRows[c] = groupBands[c];
  }
  if (firstOrder) {
    RunLadderWideWave<C, S, true>(lanes, in, bandRows, count / 2, std::make_integer_sequence<int32_t, C * S>{});
  } else {
    RunLadderWideWave<C, S, false>(lanes, in, bandRows, count / 2, std::make_integer_sequence<int32_t, C * S>{});
  }
  for (int32_t c = 0; c < C; ++c) {
    for (int32_t j = 0; j < S; ++j) lanes[c * S + j].Store(*channels[c].low[first + j], *channels[c].high[first + j]);
  }
  if ((count & 1) != 0) {
    const int32_t i = count - 1;
    for (int32_t c = 0; c < C; ++c) {
      double x = double(in[c][i]);
      for (int32_t j = 0; j < S; ++j) {
        groupBands[c][j][i] = float(LadderStepAlone(*low[first + j], *channels[c].low[first + j], x));
        const float carried = float(LadderStepAlone(*high[first + j], *channels[c].high[first + j], x));
        if (j == S - 1) groupBands[c][S][i] = carried;
        x = double(carried);
      }
    }
  }
}

// The ladder in wavefronts of at most kLadderWaveWide splits, spread evenly
// (9 as 3, 3, 3), as the SSE build cuts it; each carries its signal to the
// next through the last band's block, which the next reads and overwrites
// in place.
template <int32_t C>
void RunLadderWideGroups(const ZFilterSection* const* low, const ZFilterSection* const* high, int32_t splits,
                         const ZFilterLadderChannel* channels, int32_t count) {
  if (count <= 0) return;
  const float* in[C];
  float* last[C];
  for (int32_t c = 0; c < C; ++c) {
    in[c] = channels[c].in;
    last[c] = channels[c].bands[splits];
  }
  if (splits <= 0) {
    for (int32_t c = 0; c < C; ++c) {
      if (in[c] != last[c]) memmove(last[c], in[c], sizeof(float) * size_t(count));
    }
    return;
  }
  const int32_t waves = (splits + kLadderWaveWide - 1) / kLadderWaveWide;
  int32_t first = 0;
  for (int32_t w = 0; w < waves; ++w) {
    const int32_t size = splits / waves + (w < splits % waves ? 1 : 0);
    [&]<int32_t... I>(std::integer_sequence<int32_t, I...>) {
      ((size == I + 1 ? RunLadderWide<C, I + 1>(low, high, first, channels, in, last, count) : void()), ...);
    }(std::make_integer_sequence<int32_t, kLadderWaveWide>{});
    for (int32_t c = 0; c < C; ++c) in[c] = last[c];
    first += size;
  }
}

}  // namespace

void ProcessFilterLadder(const ZFilterSection* const* low, const ZFilterSection* const* high, int32_t splits,
                         const ZFilterLadderChannel* channels, int32_t channelCount, int32_t count) {
  if (channelCount >= 2) {
    RunLadderWideGroups<2>(low, high, splits, channels, count);
  } else if (channelCount == 1) {
    RunLadderWideGroups<1>(low, high, splits, channels, count);
  }
}
