// The level-independent gains of the transient kernels from the envelopes
// of a run of samples, through their ratios r = E / Eprev: u = (r - 1) *
// RatioScale + 1; on a rise (r > 1) min(u, AttackRatioLimit)^AttackCoef, or the shaped
// attack exp(T(ln min(u, AttackRatioLimit) * k) * AttackLogGain); else
// max(u, SustainRatioLimit)^SustainCoef; 1 on a side without a stage.
// Included by ZTransientKernelBody.h.
//
// The lane loops are SSE2, each lane the scalar expression's operations in
// its order (no fused multiply-add), so the gains are the same bits as the
// one-sample-after-another form; the wide builds (__AVX2__) run the same
// operations four lanes a step where a run has four samples.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "dsp/ZVectorMath.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "modules/transient/kernels/ZTransientDetectorStages.h"
#include "modules/transient/kernels/ZTransientKernels.h"

namespace ztransient {

// The run of samples whose level-independent gains one set of vector passes
// computes (even, and a divisor of the saturating kernels' piece).
constexpr int32_t kGainRun = 256;

// The coefficients one call reads, loaded once.
struct Law {
  explicit Law(const ZTransientCoefficients& k)
      : ratioScale(k.RatioScale),
        attackCoef(k.AttackCoef),
        sustainCoef(k.SustainCoef),
        attackLimit(k.AttackRatioLimit),
        sustainLimit(k.SustainRatioLimit),
        attackLogGain(k.AttackLogGain),
        shape(k.AttackCoef * k.AttackLogGainInverse),
        inverseRange(1.0 / (k.AttackRatioLimit - 1.0)) {}
  double ratioScale, attackCoef, sustainCoef, attackLimit, sustainLimit, attackLogGain, shape, inverseRange;
};

// u of two ratios.
inline __m128d ScaledLanes(const Law& law, __m128d r) {
  const __m128d one = _mm_set1_pd(1.0);
  return _mm_add_pd(_mm_mul_pd(_mm_sub_pd(r, one), _mm_set1_pd(law.ratioScale)), one);
}
// min(u, limit) and max(u, limit) as std::min and std::max form them: the
// limit where it lies beyond u, else u (a NaN stays).
inline __m128d AttackBaseLanes(const Law& law, __m128d u) { return _mm_min_pd(_mm_set1_pd(law.attackLimit), u); }
inline __m128d SustainBaseLanes(const Law& law, __m128d u) { return _mm_max_pd(_mm_set1_pd(law.sustainLimit), u); }
inline __m128d SelectLanes(__m128d mask, __m128d yes, __m128d no) {
  return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}

#if defined(__AVX2__)
// The wide builds' four lanes of the same operations.
inline __m256d ScaledLanes(const Law& law, __m256d r) {
  const __m256d one = _mm256_set1_pd(1.0);
  return _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(r, one), _mm256_set1_pd(law.ratioScale)), one);
}
inline __m256d AttackBaseLanes(const Law& law, __m256d u) {
  return _mm256_min_pd(_mm256_set1_pd(law.attackLimit), u);
}
inline __m256d SustainBaseLanes(const Law& law, __m256d u) {
  return _mm256_max_pd(_mm256_set1_pd(law.sustainLimit), u);
}
inline __m256d SelectLanes(__m256d mask, __m256d yes, __m256d no) {
  return _mm256_or_pd(_mm256_and_pd(mask, yes), _mm256_andnot_pd(mask, no));
}
// Where e[k + 1] > e[k] for the four samples k from e, as _mm_cmpgt_pd
// compares (ordered: false where either is NaN).
inline __m256d Rises(const double* e) {
  return _mm256_cmp_pd(_mm256_loadu_pd(e + 1), _mm256_loadu_pd(e), _CMP_GT_OS);
}
// The same as four float lane masks.
inline __m128 RisesAsFloatMask(const double* e) {
  const __m256i low = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  return _mm256_castps256_ps128(_mm256_permutevar8x32_ps(_mm256_castpd_ps(Rises(e)), low));
}
#endif

// base[i] ^ exponent[i] for m <= kGainRun values (exponent[i] = exponent[0]
// throughout when Constant), as exp(p ln base) with float passes: SLEEF's
// SSE2 pow measured twice the cost of a scalar libm pow, its float log and
// exp passes together under half. ln base = ln v + (base - v) / v, v being
// base rounded to float, keeps the double precision of base (the exponent
// grows large as a ratio limit nears 1 and would magnify a rounded base);
// p ln base lies between 0 and the stage's log gain, so the result carries
// a few float ULPs, below -130 dB of a sample. out may be base. Cost per
// value: the two passes (about 7 ns) and three light lane loops; 2 KB of
// stack.
template <bool Constant>
inline void PowerPass(const double* base, const double* exponent, double* out, int32_t m) {
  if (m <= 0) return;
  alignas(16) float v[kGainRun];
  alignas(16) float z[kGainRun];
  const int32_t pairs = m & ~1;
  const int32_t quads = m & ~3;
  for (int32_t i = 0; i < quads; i += 4)
#if defined(__AVX2__)
    _mm_store_ps(v + i, _mm256_cvtpd_ps(_mm256_loadu_pd(base + i)));
#else
    _mm_store_ps(v + i, _mm_movelh_ps(_mm_cvtpd_ps(_mm_loadu_pd(base + i)), _mm_cvtpd_ps(_mm_loadu_pd(base + i + 2))));
#endif
  if (quads < pairs) StoreTwoFloats(v + quads, _mm_cvtpd_ps(_mm_loadu_pd(base + quads)));
  if (pairs < m) v[pairs] = static_cast<float>(base[pairs]);
  zvmath::LogF(v, z, m);
  int32_t from = 0;
#if defined(__AVX2__)
  for (; from < quads; from += 4) {
    const int32_t i = from;
    const __m256d vd = _mm256_cvtps_pd(_mm_load_ps(v + i));
    const __m256d zd = _mm256_cvtps_pd(_mm_load_ps(z + i));
    const __m256d p = Constant ? _mm256_set1_pd(exponent[0]) : _mm256_loadu_pd(exponent + i);
    const __m256d t = _mm256_add_pd(zd, _mm256_div_pd(_mm256_sub_pd(_mm256_loadu_pd(base + i), vd), vd));
    _mm_store_ps(z + i, _mm256_cvtpd_ps(_mm256_mul_pd(t, p)));
  }
#endif
  for (int32_t i = from; i < pairs; i += 2) {
    const __m128d vd = _mm_cvtps_pd(LoadTwoFloats(v + i));
    const __m128d zd = _mm_cvtps_pd(LoadTwoFloats(z + i));
    const __m128d p = Constant ? _mm_set1_pd(exponent[0]) : _mm_loadu_pd(exponent + i);
    const __m128d t = _mm_add_pd(zd, _mm_div_pd(_mm_sub_pd(_mm_loadu_pd(base + i), vd), vd));
    StoreTwoFloats(z + i, _mm_cvtpd_ps(_mm_mul_pd(t, p)));
  }
  if (pairs < m) {
    const double vd = static_cast<double>(v[pairs]);
    const double p = exponent[Constant ? 0 : pairs];
    z[pairs] = static_cast<float>((static_cast<double>(z[pairs]) + (base[pairs] - vd) / vd) * p);
  }
  zvmath::ExpF(z, z, m);
  for (int32_t i = 0; i < quads; i += 4) {
    const __m128 z4 = _mm_load_ps(z + i);
#if defined(__AVX2__)
    _mm256_storeu_pd(out + i, _mm256_cvtps_pd(z4));
#else
    _mm_storeu_pd(out + i, _mm_cvtps_pd(z4));
    _mm_storeu_pd(out + i + 2, _mm_cvtps_pd(_mm_movehl_ps(z4, z4)));
#endif
  }
  if (quads < pairs) _mm_storeu_pd(out + quads, _mm_cvtps_pd(LoadTwoFloats(z + quads)));
  if (pairs < m) out[pairs] = static_cast<double>(z[pairs]);
}

// The runs of the samples on one side among m <= kGainRun, in order: the
// rises (e[i + 1] > e[i]) or the others. The sides change seldom (every
// hundred samples or so on programme material), so a side's samples go
// through their lane loops run by run rather than one at a time. Cost per
// sample: a compare two to an instruction and a bit scan per run.
struct SideRuns {
  int16_t start[kGainRun];
  int16_t length[kGainRun];
  int32_t count = 0;
};

// The first bit at or after from that is set (Set) or clear in the map of
// words 64-bit words, or 64 * words.
template <bool Set>
inline int32_t NextBit(const uint64_t* bits, int32_t words, int32_t from) {
  int32_t w = from >> 6;
  if (w >= words) return 64 * words;
  uint64_t word = (Set ? bits[w] : ~bits[w]) & (~uint64_t{0} << (from & 63));
  while (word == 0) {
    if (++w == words) return 64 * words;
    word = Set ? bits[w] : ~bits[w];
  }
  return 64 * w + std::countr_zero(word);
}

// Only the words that hold the m samples are built and scanned (one at 32
// samples, where the fixed cost counts).
template <bool Rising>
inline void FindRuns(const double* e, int32_t m, SideRuns& runs) {
  constexpr int32_t kWords = kGainRun / 64;
  uint64_t bits[kWords] = {};
  const int32_t words = std::min((m + 63) >> 6, kWords);
  const int32_t pairs = m & ~1;
  for (int32_t w = 0; w < words; ++w) {
    uint64_t word = 0;  // in a register: no store to reload per step
    const int32_t end = std::min(pairs, 64 * w + 64);
    int32_t i = 64 * w;
    for (; i + 4 <= end; i += 4) {  // four compares to a mask
#if defined(__AVX2__)
      const int32_t up = _mm256_movemask_pd(Rises(e + i));
#else
      const __m128d up0 = _mm_cmpgt_pd(_mm_loadu_pd(e + i + 1), _mm_loadu_pd(e + i));
      const __m128d up1 = _mm_cmpgt_pd(_mm_loadu_pd(e + i + 3), _mm_loadu_pd(e + i + 2));
      const int32_t up =
          _mm_movemask_ps(_mm_shuffle_ps(_mm_castpd_ps(up0), _mm_castpd_ps(up1), _MM_SHUFFLE(2, 0, 2, 0)));
#endif
      word |= static_cast<uint64_t>(up) << (i & 63);
    }
    if (i < end) {
      const int32_t up = _mm_movemask_pd(_mm_cmpgt_pd(_mm_loadu_pd(e + i + 1), _mm_loadu_pd(e + i)));
      word |= static_cast<uint64_t>(up) << (i & 63);
    }
    bits[w] = word;
  }
  if (pairs < m && e[m] > e[pairs]) bits[pairs >> 6] |= uint64_t{1} << (pairs & 63);
  for (int32_t w = 0; w < words; ++w) {
    const int32_t valid = std::clamp(m - 64 * w, 0, 64);
    const uint64_t inside = valid == 64 ? ~uint64_t{0} : (uint64_t{1} << valid) - 1;
    bits[w] = (Rising ? bits[w] : ~bits[w]) & inside;
  }
  runs.count = 0;
  for (int32_t from = NextBit<true>(bits, words, 0); from < m;) {
    const int32_t end = std::min(NextBit<false>(bits, words, from), m);
    runs.start[runs.count] = static_cast<int16_t>(from);
    runs.length[runs.count++] = static_cast<int16_t>(end - from);
    from = NextBit<true>(bits, words, end);
  }
}

// The gains of one side (Attack: the rises, else the others; no shaping)
// of m <= kGainRun samples of each of channels <= 2 (envelopes e[c], as
// IndependentGains), each channel's gains in g in turn, handed to use(c,
// g) before the next channel's: the bases of the side's runs in lanes,
// gathered in sample order, channel after channel, then the powers of all
// in one set of passes (a pair's in one, where a pass per channel cost two
// of the passes' fixed parts and partial vectors), then copied back run by
// run over a unity gain. A power depends on its base alone, so the pooling
// changes no bit. Stack: 4 KB of bases and 2 KB of runs, of which a short
// block touches a small part.
template <bool Attack, class Use>
inline void SideGains(const Law& law, const double* const* e, int32_t channels, int32_t m, double* g, Use&& use) {
  alignas(16) double base[2 * kGainRun];
  SideRuns runs[2];
  int32_t active = 0;
  for (int32_t c = 0; c < channels; ++c) {
    const double* ec = e[c];
    FindRuns<Attack>(ec, m, runs[c]);
    for (int32_t r = 0; r < runs[c].count; ++r) {
      const int32_t from = runs[c].start[r];
      const int32_t end = from + runs[c].length[r];
      int32_t i = from;
#if defined(__AVX2__)
      for (; i + 4 <= end; i += 4, active += 4) {
        const __m256d u = ScaledLanes(law, _mm256_div_pd(_mm256_loadu_pd(ec + i + 1), _mm256_loadu_pd(ec + i)));
        _mm256_storeu_pd(base + active, Attack ? AttackBaseLanes(law, u) : SustainBaseLanes(law, u));
      }
#endif
      for (; i + 2 <= end; i += 2, active += 2) {
        const __m128d u = ScaledLanes(law, _mm_div_pd(_mm_loadu_pd(ec + i + 1), _mm_loadu_pd(ec + i)));
        _mm_storeu_pd(base + active, Attack ? AttackBaseLanes(law, u) : SustainBaseLanes(law, u));
      }
      if (i < end) {
        const double u = (ec[i + 1] / ec[i] - 1.0) * law.ratioScale + 1.0;
        base[active++] = Attack ? std::min(u, law.attackLimit) : std::max(u, law.sustainLimit);
      }
    }
  }
  // PowerPass takes up to kGainRun values a call.
  for (int32_t from = 0; from < active; from += kGainRun)
    PowerPass<true>(base + from, Attack ? &law.attackCoef : &law.sustainCoef, base + from,
                    std::min(kGainRun, active - from));
  const __m128d one = _mm_set1_pd(1.0);
  for (int32_t c = 0, j = 0; c < channels; ++c) {
    double* gc = g;
    int32_t i = 0;
#if defined(__AVX2__)
    for (; i + 4 <= m; i += 4) _mm256_storeu_pd(gc + i, _mm256_set1_pd(1.0));
#endif
    for (; i + 2 <= m; i += 2) _mm_storeu_pd(gc + i, one);
    if (i < m) gc[i] = 1.0;
    for (int32_t r = 0; r < runs[c].count; ++r) {
      double* to = gc + runs[c].start[r];
      const int32_t length = runs[c].length[r];
      int32_t k = 0;
#if defined(__AVX2__)
      for (; k + 4 <= length; k += 4) _mm256_storeu_pd(to + k, _mm256_loadu_pd(base + j + k));
#endif
      for (; k + 2 <= length; k += 2) _mm_storeu_pd(to + k, _mm_loadu_pd(base + j + k));
      if (k < length) to[k] = base[j + k];
      j += length;
    }
    use(c, static_cast<const double*>(gc));
  }
}

// The gains g of m <= kGainRun samples from their envelopes e[1..m], e[0]
// being the one before. A sample rises where e[i + 1] > e[i]: for
// envelopes of at least the detector's floor (or NaN) that is exactly
// where the rounded ratio exceeds 1, so the division is made only for the
// samples whose gain needs it. With both stages every sample goes through
// the power passes; with one, the samples of its side are gathered and the
// others keep 1. The shaped attack keeps its logarithm a libm call (SLEEF's
// SSE2 double log measured slower) and evaluates the curve in sample
// order, before an exponential pass. Cost per sample: a compare, and on an
// active side a gather, half a vector division, a few lane operations and
// a share of the passes (about 7 ns); up to 10 KB of stack with the
// passes.
template <bool Attack, bool Sustain, bool Shaped>
inline void IndependentGains(const Law& law, ZEnvelopeCurve& curve, const double* e, int32_t m, double* g) {
  if (m <= 0) return;
  alignas(16) double base[kGainRun];
  if constexpr (Shaped) {
    alignas(16) double shaped[kGainRun];
    int32_t riseAt[kGainRun];
    int32_t at[kGainRun];
    int32_t rises = 0;
    int32_t active = 0;
    for (int32_t i = 0; i < m; ++i) {
      g[i] = 1.0;
      if (e[i + 1] > e[i]) {
        const double u = (e[i + 1] / e[i] - 1.0) * law.ratioScale + 1.0;
        shaped[rises] = std::log(std::min(u, law.attackLimit)) * law.shape;
        riseAt[rises++] = i;
      } else if constexpr (Sustain) {
        const double u = (e[i + 1] / e[i] - 1.0) * law.ratioScale + 1.0;
        base[active] = std::max(u, law.sustainLimit);
        at[active++] = i;
      }
    }
    for (int32_t j = 0; j < rises; ++j) shaped[j] = curve.Evaluate(shaped[j]) * law.attackLogGain;
    zvmath::Exp(shaped, shaped, rises);
    for (int32_t j = 0; j < rises; ++j) g[riseAt[j]] = shaped[j];
    if constexpr (Sustain) {
      PowerPass<true>(base, &law.sustainCoef, base, active);
      for (int32_t j = 0; j < active; ++j) g[at[j]] = base[j];
    }
  } else if constexpr (Attack && Sustain) {
    (void)curve;
    alignas(16) double exponent[kGainRun];
    const __m128d attackCoef = _mm_set1_pd(law.attackCoef);
    const __m128d sustainCoef = _mm_set1_pd(law.sustainCoef);
    const int32_t pairs = m & ~1;
    int32_t from = 0;
#if defined(__AVX2__)
    for (; from + 4 <= pairs; from += 4) {
      const int32_t i = from;
      const __m256d now = _mm256_loadu_pd(e + i + 1);
      const __m256d up = Rises(e + i);
      const __m256d u = ScaledLanes(law, _mm256_div_pd(now, _mm256_loadu_pd(e + i)));
      _mm256_store_pd(base + i, SelectLanes(up, AttackBaseLanes(law, u), SustainBaseLanes(law, u)));
      _mm256_store_pd(exponent + i, SelectLanes(up, _mm256_set1_pd(law.attackCoef), _mm256_set1_pd(law.sustainCoef)));
    }
#endif
    for (int32_t i = from; i < pairs; i += 2) {
      const __m128d now = _mm_loadu_pd(e + i + 1);
      const __m128d up = _mm_cmpgt_pd(now, _mm_loadu_pd(e + i));
      const __m128d u = ScaledLanes(law, _mm_div_pd(now, _mm_loadu_pd(e + i)));
      _mm_store_pd(base + i, SelectLanes(up, AttackBaseLanes(law, u), SustainBaseLanes(law, u)));
      _mm_store_pd(exponent + i, SelectLanes(up, attackCoef, sustainCoef));
    }
    if (pairs < m) {
      const double u = (e[m] / e[pairs] - 1.0) * law.ratioScale + 1.0;
      const bool up = e[m] > e[pairs];
      base[pairs] = up ? std::min(u, law.attackLimit) : std::max(u, law.sustainLimit);
      exponent[pairs] = up ? law.attackCoef : law.sustainCoef;
    }
    PowerPass<false>(base, exponent, g, m);
  } else {
    (void)curve;
    SideGains<Attack>(law, &e, 1, m, g, [](int32_t, const double*) {});
  }
}

}  // namespace ztransient
