// The wavetable slots 0 to 4 of the wide builds, written once over the
// widest lane type W (__m256 for AVX2, __m512 for AVX-512). No include
// guard of its own: each build's ZWavetable file includes it once, inside
// its anonymous namespace, after ZShapeWideLanes.h; the reads themselves
// are the build's ReadWavetableLinear and ReadWavetableCubic.
//
// The accumulator kernels run the SSE build's fixed-point phase in lanes:
// lane j of the group at sample i holds p + (i + j) d modulo 2^32, exact
// however long the block, so every sample is the SSE build's:
// - the ramp widens the lanes to double (exact), scales by the double
//   nearest 1 / (2^32 - 1) and rounds to float, as the SSE build does one
//   at a time;
// - the linear oscillator loads samples k and k + 1 for every sample of
//   the call (the guard 8192 after 8191), as the SSE build does;
// - the cubic oscillator's groups take the four points modulo 8192 and its
//   last n & 3 samples read them through the guards, as the SSE build's
//   groups of four and its rest do.
// Nothing is fused, so all three give the SSE build's bits.

namespace shape_lanes::wavetable_wide {

constexpr double kToPeriods = 2.3283064370807974e-10;  // the double nearest 1 / (2^32 - 1)
constexpr float kFractionScale = 0x1p-19f;
constexpr float kPhasorReturnScale = 0x1p-32f;

// The SSE build's conversion of a phase in periods to the accumulator: the
// fraction (integer part truncated toward zero into 32 bits) times
// 2^32 - 1, truncated into 64 bits, low 32 bits kept. Through the
// instructions, so that out-of-range values give their defined results.
inline uint32_t ToFixed(double d) {
  const int32_t whole = _mm_cvttsd_si32(_mm_set_sd(d));
  const double fraction = d - static_cast<double>(whole);
  const int64_t scaled = _mm_cvttsd_si64(_mm_set_sd(fraction * 4294967295.0));
  return static_cast<uint32_t>(static_cast<uint64_t>(scaled));
}

inline float FractionOne(uint32_t p) {
  return static_cast<float>(static_cast<int32_t>(p & 0x7FFFFu)) * kFractionScale;
}

inline __m128i MulLowInt(__m128i a, __m128i b) { return _mm_mullo_epi32(a, b); }
inline __m256i MulLowInt(__m256i a, __m256i b) { return _mm256_mullo_epi32(a, b); }
#if defined(__AVX512F__) || defined(ZKERNEL_AVX512_EMULATED)
inline __m512i MulLowInt(__m512i a, __m512i b) { return _mm512_mullo_epi32(a, b); }
#endif

// The accumulator lanes of the group at sample i: p + (i + j) d.
template <class V>
inline IntLanes<V> AccumulatorLanes(uint32_t p, uint32_t d, int32_t i) {
  const uint32_t first = p + static_cast<uint32_t>(i) * d;
  return AddInt(IntSplat<V>(static_cast<int32_t>(first)),
                MulLowInt(LaneIndex<V>(), IntSplat<V>(static_cast<int32_t>(d))));
}

// float(double(p) * kToPeriods) lane by lane, p unsigned: the lanes widened
// with their top bit flipped (signed, exact) and 2^31 added back.
inline __m128 PhasesOfHalf(__m128i p) {
  const __m128i flipped = _mm_xor_si128(p, _mm_set1_epi32(INT32_MIN));
  const __m256d wide = _mm256_add_pd(_mm256_cvtepi32_pd(flipped), _mm256_set1_pd(2147483648.0));
  return _mm256_cvtpd_ps(_mm256_mul_pd(wide, _mm256_set1_pd(kToPeriods)));
}
inline __m128 PhasesOf(__m128i p) { return PhasesOfHalf(p); }
inline __m256 PhasesOf(__m256i p) {
  return _mm256_set_m128(PhasesOfHalf(_mm256_extracti128_si256(p, 1)), PhasesOfHalf(_mm256_castsi256_si128(p)));
}

#if defined(__AVX512F__) || defined(ZKERNEL_AVX512_EMULATED)
inline __m256 PhasesOfEight(__m256i p) {
  return _mm512_cvtpd_ps(_mm512_mul_pd(_mm512_cvtepu32_pd(p), _mm512_set1_pd(kToPeriods)));
}
inline __m512 PhasesOf(__m512i p) {
  const __m256 low = PhasesOfEight(_mm512_castsi512_si256(p));
  const __m256 high = PhasesOfEight(_mm512_extracti64x4_epi64(p, 1));
  return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(low)), _mm256_castps_pd(high), 1));
}
#endif

// The accumulator after n samples (none for n <= 0).
inline uint32_t Advanced(uint32_t p, uint32_t d, int32_t n) {
  return n > 0 ? p + static_cast<uint32_t>(n) * d : p;
}

template <class W>
inline double RenderPhasor(float* out, double phase, double increment, int32_t n) {
  const uint32_t p = ToFixed(phase);
  const uint32_t d = ToFixed(increment);
  int32_t i = 0;
  RunGroups<W>(n, &i, [&]<class V>(int32_t at) { Store(out + at, PhasesOf(AccumulatorLanes<V>(p, d, at))); });
  for (uint32_t q = p + static_cast<uint32_t>(i) * d; i < n; ++i, q += d) {
    out[i] = static_cast<float>(static_cast<double>(q) * kToPeriods);
  }
  return static_cast<double>(static_cast<float>(Advanced(p, d, n)) * kPhasorReturnScale);
}

// Table index k = p >> 19 and fraction (p & 0x7FFFF) * 2^-19 of the lanes.
template <class V>
inline V FractionLanes(IntLanes<V> p) {
  return Mul(ToFloat(AndInt(p, IntSplat<V>(0x7FFFF))), Lanes<V>(kFractionScale));
}

template <class W>
inline double RenderOscillatorLinear(const float* samples, float* out, double phase, double increment, int32_t n) {
  const uint32_t p = ToFixed(phase);
  const uint32_t d = ToFixed(increment);
  int32_t i = 0;
  RunGroups<W>(n, &i, [&]<class V>(int32_t at) {
    const IntLanes<V> acc = AccumulatorLanes<V>(p, d, at);
    const IntLanes<V> k = ShiftRightBy(acc, 19);
    V a, b;
    Pairs(samples, k, &a, &b);
    Store(out + at, Add(a, Mul(Sub(b, a), FractionLanes<V>(acc))));
  });
  for (uint32_t q = p + static_cast<uint32_t>(i) * d; i < n; ++i, q += d) {
    const uint32_t k = q >> 19;
    const float a = samples[k];
    const float b = samples[k + 1];
    out[i] = a + (b - a) * FractionOne(q);
  }
  return static_cast<double>(Advanced(p, d, n)) * kToPeriods;
}

template <class W>
inline double RenderOscillatorCubic(const float* samples, float* out, double phase, double increment, int32_t n) {
  const uint32_t p = ToFixed(phase);
  const uint32_t d = ToFixed(increment);
  int32_t i = 0;
  RunGroups<W>(n, &i, [&]<class V>(int32_t at) {
    const IntLanes<V> acc = AccumulatorLanes<V>(p, d, at);
    const IntLanes<V> k = ShiftRightBy(acc, 19);
    V y[4];
    if (QuadsWrap(k)) {
      Quads<true>(samples, k, y);
    } else {
      Quads<false>(samples, k, y);
    }
    Store(out + at, CubicLanes(y[0], y[1], y[2], y[3], FractionLanes<V>(acc)));
  });
  for (uint32_t q = p + static_cast<uint32_t>(i) * d; i < n; ++i, q += d) {
    const float* s = samples + (q >> 19);
    out[i] = CubicOne(s[-1], s[0], s[1], s[2], FractionOne(q));
  }
  return static_cast<double>(Advanced(p, d, n)) * kToPeriods;
}

}  // namespace shape_lanes::wavetable_wide
