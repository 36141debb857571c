// The one template behind every transient kernel (see ZTransientKernels.h),
// included only by the files that instantiate its families.
//
// Parameters: the output family, the saturating half, the gain law, the
// detector pipeline (0 Approximated: one-pole, one-pole; 1 Accurate:
// running average twice; 2 Hybrid: one-pole, running average) and the
// level-independent gain stages (attack, sustain, shaped attack).
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "dsp/envelope/ZEnvelopeCurve.h"
#include "modules/transient/ZTransientDetector.h"
#include "modules/transient/kernels/ZTransientDetectorStages.h"
#include "modules/transient/kernels/ZTransientIndependentGains.h"
#include "modules/transient/kernels/ZTransientKernels.h"
#include "modules/transient/kernels/ZTransientSaturatorPiece.h"

namespace ztransient {

enum Family : int { kNormal = 0, kDifference = 1, kTransients = 2 };

// The gain-stage variants of a family's table: 0 the level-dependent law,
// then under the level-independent law 1 no stage, 2 sustain, 3 attack,
// 4 attack and sustain, 5 shaped attack, 6 shaped attack and sustain.
constexpr bool VariantAttack(int v) { return v >= 3; }
constexpr bool VariantSustain(int v) { return v == 2 || v == 4 || v == 6; }
constexpr bool VariantShaped(int v) { return v >= 5; }

// The gain of one sample under the level-dependent law, or the unity gain
// of the level-independent law with no stage (IndependentGains computes
// the others); rising tells the attack side from the sustain side, added is
// what the attack side adds (g - 1, formed directly).
template <bool LevelIndependent>
inline double Gain(const Law& law, double e, double previous, bool& rising, double& added) {
  if constexpr (!LevelIndependent) {
    const double t = (e - previous) * law.ratioScale;
    rising = t >= 0.0;
    added = std::min(t, 1.0) * law.attackCoef;
    return rising ? 1.0 + added : 1.0 - t * law.sustainCoef;
  } else {
    added = 0.0;
    rising = e / previous > 1.0;
    return 1.0;
  }
}

// The transient amount of the Transients family.
template <bool LevelIndependent>
inline double Amount(const Law& law, double e, double previous) {
  if constexpr (!LevelIndependent) {
    return std::min((e - previous) * law.ratioScale, 1.0);
  } else {
    const double r = e / previous;
    if (!(r > 1.0)) return 0.0;
    const double u = (r - 1.0) * law.ratioScale + 1.0;
    return std::min(u, law.attackLimit) - 1.0;
  }
}

// Four samples through double and back, as a gain's product rounds them
// (the processor's denormal and NaN modes apply alike), in the SSE2 forms
// in every build: the compiler takes the 256-bit pair of conversions for
// an identity and drops it, which a flushed denormal would tell.
inline __m128 ThroughDouble(__m128 x4) {
  return _mm_movelh_ps(_mm_cvtpd_ps(_mm_cvtps_pd(x4)), _mm_cvtpd_ps(_mm_cvtps_pd(_mm_movehl_ps(x4, x4))));
}

// The outputs of m samples of one channel from their envelopes (e[0] the
// one before) and gains (Normal and Difference): with Saturating, the added
// attack parts and the dry input on the rises go to the piece (from its
// sample at) and y is 0 there, else y is the output. Four samples to a
// step (in one register of four doubles in the wide builds), each lane the
// scalar expression; x may be y. UnityFalls: the gain off the rises is
// exactly 1 (no sustain stage), so y there is x through double, as 1 * x
// rounds it, without the product. Cost per sample: a few lane operations.
template <int F, bool Saturating, bool UnityFalls>
inline void IndependentOutputs(const double* e, const double* g, const float* x, float* y, SaturatorPiece* piece,
                               int32_t at, int32_t m) {
  const int32_t quads = m & ~3;
  [[maybe_unused]] const __m128d one = _mm_set1_pd(1.0);
  SaturatorPiece::Cursor cursor{};
  if constexpr (Saturating) cursor = piece->Open();
  int32_t from = 0;
#if defined(__AVX2__)
  // The wide builds' saturating outputs: eight samples a step into the
  // piece, where the steps' bookkeeping outweighs their arithmetic.
  if constexpr (Saturating) {
    const __m256d unit = _mm256_set1_pd(1.0);
    for (; from + 8 <= quads; from += 8) {
      const int32_t i = from;
      const __m256 x8 = _mm256_loadu_ps(x + i);
      const __m128 x0 = _mm256_castps256_ps128(x8);
      const __m128 x1 = _mm256_extractf128_ps(x8, 1);
      const __m256d g0 = _mm256_loadu_pd(g + i);
      const __m256d g1 = _mm256_loadu_pd(g + i + 4);
      const __m256 up = _mm256_set_m128(RisesAsFloatMask(e + i + 4), RisesAsFloatMask(e + i));
      const __m256 added =
          _mm256_set_m128(_mm256_cvtpd_ps(_mm256_sub_pd(g1, unit)), _mm256_cvtpd_ps(_mm256_sub_pd(g0, unit)));
      const __m256 gained = UnityFalls ? _mm256_set_m128(ThroughDouble(x1), ThroughDouble(x0))
                                       : _mm256_set_m128(_mm256_cvtpd_ps(_mm256_mul_pd(g1, _mm256_cvtps_pd(x1))),
                                                         _mm256_cvtpd_ps(_mm256_mul_pd(g0, _mm256_cvtps_pd(x0))));
      _mm256_storeu_ps(y + i, _mm256_andnot_ps(up, gained));
      piece->PutEight(cursor, at + i, _mm256_and_ps(up, _mm256_mul_ps(added, x8)), _mm256_and_ps(up, x8));
    }
  }
#endif
  for (int32_t i = from; i < quads; i += 4) {
#if defined(__AVX2__)
    // The wide builds: the four samples' doubles in one register.
    const __m128 x4 = _mm_loadu_ps(x + i);
    const __m256d xd = _mm256_cvtps_pd(x4);
    const __m256d g4 = _mm256_loadu_pd(g + i);
    if constexpr (Saturating) {
      const __m128 up = RisesAsFloatMask(e + i);
      const __m128 added = _mm256_cvtpd_ps(_mm256_sub_pd(g4, _mm256_set1_pd(1.0)));
      const __m128 gained = UnityFalls ? ThroughDouble(x4) : _mm256_cvtpd_ps(_mm256_mul_pd(g4, xd));
      _mm_storeu_ps(y + i, _mm_andnot_ps(up, gained));
      piece->PutFour(cursor, at + i, _mm_and_ps(up, _mm_mul_ps(added, x4)), _mm_and_ps(up, x4));
    } else if constexpr (F == kNormal) {
      _mm_storeu_ps(y + i, _mm256_cvtpd_ps(_mm256_mul_pd(g4, xd)));
    } else {
      _mm_storeu_ps(y + i, _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_sub_pd(g4, _mm256_set1_pd(1.0)), xd)));
    }
#else
    const __m128 x4 = _mm_loadu_ps(x + i);
    const __m128d x0 = _mm_cvtps_pd(x4);
    const __m128d x1 = _mm_cvtps_pd(_mm_movehl_ps(x4, x4));
    const __m128d g0 = _mm_loadu_pd(g + i);
    const __m128d g1 = _mm_loadu_pd(g + i + 2);
    if constexpr (Saturating) {
      const __m128d up0 = _mm_cmpgt_pd(_mm_loadu_pd(e + i + 1), _mm_loadu_pd(e + i));
      const __m128d up1 = _mm_cmpgt_pd(_mm_loadu_pd(e + i + 3), _mm_loadu_pd(e + i + 2));
      const __m128 up = _mm_shuffle_ps(_mm_castpd_ps(up0), _mm_castpd_ps(up1), _MM_SHUFFLE(2, 0, 2, 0));
      const __m128 added = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(g0, one)), _mm_cvtpd_ps(_mm_sub_pd(g1, one)));
      const __m128 gained = UnityFalls
                                ? ThroughDouble(x4)
                                : _mm_movelh_ps(_mm_cvtpd_ps(_mm_mul_pd(g0, x0)), _mm_cvtpd_ps(_mm_mul_pd(g1, x1)));
      _mm_storeu_ps(y + i, _mm_andnot_ps(up, gained));
      piece->PutFour(cursor, at + i, _mm_and_ps(up, _mm_mul_ps(added, x4)), _mm_and_ps(up, x4));
    } else if constexpr (F == kNormal) {
      _mm_storeu_ps(y + i, _mm_movelh_ps(_mm_cvtpd_ps(_mm_mul_pd(g0, x0)), _mm_cvtpd_ps(_mm_mul_pd(g1, x1))));
    } else {
      _mm_storeu_ps(y + i, _mm_movelh_ps(_mm_cvtpd_ps(_mm_mul_pd(_mm_sub_pd(g0, one), x0)),
                                         _mm_cvtpd_ps(_mm_mul_pd(_mm_sub_pd(g1, one), x1))));
    }
#endif
  }
  float attack[4];
  float dry[4];
  for (int32_t i = quads; i < m; ++i) {
    const float xi = x[i];
    const double xd = static_cast<double>(xi);
    if constexpr (Saturating) {
      const bool up = e[i + 1] > e[i];
      attack[i - quads] = up ? static_cast<float>(g[i] - 1.0) * xi : 0.0f;
      dry[i - quads] = up ? xi : 0.0f;
      y[i] = up ? 0.0f : static_cast<float>(g[i] * xd);
    } else {
      y[i] = static_cast<float>(F == kNormal ? g[i] * xd : (g[i] - 1.0) * xd);
    }
  }
  if constexpr (Saturating) {
    if (quads < m) piece->PutLast(cursor, at + quads, attack, dry, m - quads);
    piece->Close(cursor);
  }
}

// The outputs of the level-independent law without a stage (Normal and
// Difference, not saturating): the input (through double, as the gain's
// product rounds it: the processor's denormal and NaN modes apply alike),
// or +0. x may be y.
template <int F>
inline void UnityOutputs(const float* x, float* y, int32_t m) {
  int32_t i = 0;
  for (; i + 4 <= m; i += 4) {
    if constexpr (F == kNormal) {
      _mm_storeu_ps(y + i, ThroughDouble(_mm_loadu_ps(x + i)));
    } else {
      _mm_storeu_ps(y + i, _mm_setzero_ps());
    }
  }
  for (; i < m; ++i) y[i] = F == kNormal ? static_cast<float>(static_cast<double>(x[i])) : 0.0f;
}

// The level-independent kernels (Normal and Difference; the saturating
// Normal half only with a stage) over one channel, or over two (a and a +
// 1) whose detectors pair: per run of kGainRun samples the detector's
// envelopes (envelopes(at, m, e): both channels in one loop when paired),
// then the gains in vector passes (with one stage, both channels' in one
// set: SideGains) and per channel the outputs; the saturating half shapes
// each channel's piece after its runs. Stack: up to about 10 KB of gain
// passes, 6 KB of envelopes and gains, and for the saturating half 17 KB of
// pieces.
template <int F, bool Saturated, bool Attack, bool Sustain, bool Shaped, class Envelopes>
[[gnu::always_inline]] inline void IndependentRuns(const Law& law, ZEnvelopeCurve& curve, ZTransientDetector& state,
                                                   const float* const* inputs, float* const* outputs, int32_t a,
                                                   int32_t count, int32_t n, float saturation, Envelopes&& envelopes) {
  constexpr bool kSaturating = F == kNormal && Saturated;
  alignas(16) double envelope[2][kGainRun + 2];
  alignas(16) double g[kGainRun];
  SaturatorPiece pieces[kSaturating ? 2 : 1];
  const int32_t piece = kSaturating ? kPiece : kGainRun;
  for (int32_t start = 0; start < n; start += piece) {
    const int32_t pm = std::min(piece, n - start);
    if constexpr (kSaturating)
      for (int32_t k = 0; k < count; ++k) pieces[k].Start(state, a + k);
    for (int32_t run = 0; run < pm; run += kGainRun) {
      const int32_t m = std::min(kGainRun, pm - run);
      const int32_t at = start + run;
      envelopes(at, m, envelope);
      // One side without shaping: both channels' powers in one set of
      // passes (SideGains).
      if constexpr (Attack != Sustain && !Shaped) {
        const double* const es[2] = {envelope[0], envelope[1]};
        SideGains<Attack>(law, es, count, m, g, [&](int32_t k, const double* gk) {
          IndependentOutputs<F, kSaturating, !Sustain>(envelope[k], gk, inputs[a + k] + at, outputs[a + k] + at,
                                                       kSaturating ? &pieces[k] : nullptr, run, m);
        });
      } else {
        for (int32_t k = 0; k < count; ++k) {
          if constexpr (!Attack && !Sustain) {
            UnityOutputs<F>(inputs[a + k] + at, outputs[a + k] + at, m);
          } else {
            IndependentGains<Attack, Sustain, Shaped>(law, curve, envelope[k], m, g);
            IndependentOutputs<F, kSaturating, !Sustain>(envelope[k], g, inputs[a + k] + at, outputs[a + k] + at,
                                                         kSaturating ? &pieces[k] : nullptr, run, m);
          }
        }
      }
    }
    if constexpr (kSaturating)
      for (int32_t k = 0; k < count; ++k)
        pieces[k].Finish(state, a + k, outputs[a + k] + start, pm, saturation);
  }
}

// IndependentRuns with the detector the group runs: only that one takes
// its copies of the stages (about 20 instructions a channel), and saves
// them after the block.
template <int F, bool Saturated, int Pipeline, bool Attack, bool Sustain, bool Shaped>
void IndependentGroup(const Law& law, ZEnvelopeCurve& curve, ZTransientDetector& state, const float* const* inputs,
                      const float* const* powers, float* const* outputs, int32_t a, bool paired, int32_t n,
                      float saturation) {
  if (paired) {
    PairedDetector<Pipeline> pair(state, a, a + 1);
    __m128d previous = pair.Start();
    IndependentRuns<F, Saturated, Attack, Sustain, Shaped>(
        law, curve, state, inputs, outputs, a, 2, n, saturation,
        [&](int32_t at, int32_t m, double (&e)[2][kGainRun + 2]) {
          pair.RunEnvelopes(powers[a] + at, powers[a + 1] + at, e[0], e[1], m, previous);
        });
    pair.Save();
    return;
  }
  Detector<Pipeline> single(state, a);
  double previous = single.Start();
  IndependentRuns<F, Saturated, Attack, Sustain, Shaped>(
      law, curve, state, inputs, outputs, a, 1, n, saturation,
      [&](int32_t at, int32_t m, double (&e)[2][kGainRun + 2]) {
        single.RunEnvelopes(powers[a] + at, e[0], m, previous);
      });
  single.Save();
}

// The level-dependent law, Transients and the saturating Normal half of the
// level-independent law without a stage: one channel after another, one
// sample at a time.
template <int F, bool Saturated, bool LevelIndependent, int Pipeline>
void KernelByChannel(const Law& law, ZTransientDetector& state, const float* const* inputs, const float* const* powers,
                     float* const* outputs, int32_t channels, int32_t n, float saturation) {
  for (int32_t c = 0; c < channels; ++c) {
    Detector<Pipeline> detector(state, c);
    double previous = detector.Start();
    const float* x = inputs[c];
    const float* d = powers[c];
    float* y = outputs[c];
    if constexpr (F == kNormal && Saturated) {
      alignas(16) float attack[kPiece];
      alignas(16) float dry[kPiece];
      SaturatorPiece piece;
      for (int32_t start = 0; start < n; start += kPiece) {
        const int32_t m = std::min(kPiece, n - start);
        for (int32_t i = 0; i < m; ++i) {
          const float xi = x[start + i];
          const double e = detector.Next(d[start + i]);
          bool rising;
          double added;
          const double g = Gain<LevelIndependent>(law, e, previous, rising, added);
          previous = e;
          if (rising) {
            attack[i] = static_cast<float>(added) * xi;
            dry[i] = xi;
            y[start + i] = 0.0f;
          } else {
            attack[i] = 0.0f;
            dry[i] = 0.0f;
            y[start + i] = static_cast<float>(g * static_cast<double>(xi));
          }
        }
        piece.Start(state, c);
        piece.PutAll(attack, dry, m);
        piece.Finish(state, c, y + start, m, saturation);
      }
    } else {
      for (int32_t i = 0; i < n; ++i) {
        const double xi = static_cast<double>(x[i]);
        const double e = detector.Next(d[i]);
        if constexpr (F == kTransients) {
          const double amount = Amount<LevelIndependent>(law, e, previous);
          if constexpr (LevelIndependent)
            y[i] = static_cast<float>(xi * amount * law.inverseRange);
          else
            y[i] = static_cast<float>(xi * amount);
        } else {
          bool rising;
          double added;
          const double g = Gain<LevelIndependent>(law, e, previous, rising, added);
          y[i] = static_cast<float>(F == kNormal ? g * xi : (g - 1.0) * xi);
        }
        previous = e;
      }
    }
    detector.Save();
  }
}

template <int F, bool Saturated, bool LevelIndependent, int Pipeline, bool Attack, bool Sustain, bool Shaped>
void Kernel(const ZTransientCoefficients& k, ZEnvelopeCurve& curve, ZTransientDetector& state,
            const float* const* inputs, const float* const* powers, float* const* outputs, int32_t channels,
            int32_t n, float saturation) {
  if (channels <= 0 || n <= 0) return;
  const Law law(k);
  // Under the level-independent law with no stage the gain is 1 throughout.
  constexpr bool kUnity = LevelIndependent && !Attack && !Sustain;
  constexpr bool kGrouped = LevelIndependent && F != kTransients && !(kUnity && F == kNormal && Saturated);
  if constexpr (kGrouped) {
    for (int32_t c = 0; c < channels;) {
      const bool paired = c + 1 < channels && PairedDetector<Pipeline>::Pairs(state, c, c + 1);
      IndependentGroup<F, Saturated, Pipeline, Attack, Sustain, Shaped>(law, curve, state, inputs, powers, outputs, c,
                                                                         paired, n, saturation);
      c += paired ? 2 : 1;
    }
  } else {
    KernelByChannel<F, Saturated, LevelIndependent, Pipeline>(law, state, inputs, powers, outputs, channels, n,
                                                              saturation);
  }
}

}  // namespace ztransient

namespace ztransient {

// A half of the Normal or Difference family: pipeline P and variant V at
// index P * 7 + V.
template <int F, bool Saturated, int Index>
constexpr ZTransientKernel Instance() {
  constexpr int kPipeline = Index / 7;
  constexpr int kVariant = Index % 7;
  return &Kernel<F, Saturated, kVariant != 0, kPipeline, VariantAttack(kVariant), VariantSustain(kVariant),
                 VariantShaped(kVariant)>;
}

template <int F, bool Saturated, int... I>
constexpr std::array<ZTransientKernel, sizeof...(I)> Half(std::integer_sequence<int, I...>) {
  return {Instance<F, Saturated, I>()...};
}

using HalfTable = std::array<ZTransientKernel, 21>;

// The Transients family: pipeline P and level independence L (0 or 1) at
// index P * 2 + L.
template <int... I>
constexpr std::array<ZTransientKernel, sizeof...(I)> TransientsTable(std::integer_sequence<int, I...>) {
  return {&Kernel<kTransients, false, I % 2 != 0, I / 2, false, false, false>...};
}

}  // namespace ztransient

#include "modules/transient/kernels/ZTransientBuildDeclarations.h"
