// The one template behind every transient kernel (see ZTransientKernels.h),
// included only by the files that instantiate its families.
//
// Parameters: the output family, the saturating half, the gain law, the
// detector pipeline (0 Approximated: one-pole, one-pole; 1 Accurate:
// running average twice; 2 Hybrid: one-pole, running average) and the
// level-independent gain stages (attack, sustain, shaped attack).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "dsp/ZVectorMath.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "modules/transient/ZTransientDetector.h"
#include "modules/transient/kernels/ZTransientKernels.h"
#include "platform/vector/ZVectorArith.h"

namespace ztransient {

enum Family : int { kNormal = 0, kDifference = 1, kTransients = 2 };

// The gain-stage variants of a family's table: 0 the level-dependent law,
// then under the level-independent law 1 no stage, 2 sustain, 3 attack,
// 4 attack and sustain, 5 shaped attack, 6 shaped attack and sustain.
constexpr bool VariantAttack(int v) { return v >= 3; }
constexpr bool VariantSustain(int v) { return v == 2 || v == 4 || v == 6; }
constexpr bool VariantShaped(int v) { return v >= 5; }

constexpr double kEnvelopeFloor = 1e-8;
// The saturating kernels' piece: the saturator sees the pieces in order.
constexpr int32_t kPiece = 1024;
// The run of samples whose level-independent gains one set of vector passes
// computes (a divisor of kPiece).
constexpr int32_t kGainRun = 256;

// One detector stage in registers for the length of a channel's block.
template <bool Windowed>
struct Stage;

template <>
struct Stage<false> {
  Stage(ZOnePoleState& s, ZDetectorAverage&) : state(s), value(s.Value), gain(s.InputGain), feedback(s.Feedback) {}
  double Output() const { return value; }
  double PushPower(float d) {
    value = value * feedback + static_cast<double>(d) * gain;
    return value;
  }
  double PushEnvelope(double s) {
    value = s * gain + value * feedback;
    return value;
  }
  void Save() { state.Value = value; }

  ZOnePoleState& state;
  double value, gain, feedback;
};

template <>
struct Stage<true> {
  Stage(ZOnePoleState&, ZDetectorAverage& a)
      : average(a), ring(a.Ring()), index(a.Index), length(a.Length), sum(a.Sum), inverse(a.InverseLength) {}
  double Output() const { return sum * inverse; }
  void Push(float x) {
    const float oldest = ring[index];
    ring[index] = x;
    sum = static_cast<double>(x) + (sum - static_cast<double>(oldest));
    if (++index == length) index = 0;
  }
  // A running sum that rounding made negative counts as 0.
  double PushPower(float d) {
    Push(d);
    return std::max(sum * inverse, 0.0);
  }
  double PushEnvelope(double s) {
    Push(static_cast<float>(s));
    return sum * inverse;
  }
  void Save() {
    average.Index = index;
    average.Sum = sum;
  }

  ZDetectorAverage& average;
  float* ring;
  int32_t index, length;
  double sum, inverse;
};

template <int Pipeline>
struct Detector {
  static constexpr bool kPowerWindowed = Pipeline == 1;
  static constexpr bool kEnvelopeWindowed = Pipeline != 0;

  Detector(ZTransientDetector& d, int32_t c)
      : power(d.PowerSmoothers[c], *d.PowerAverages[c]), envelope(d.EnvelopeSmoothers[c], *d.EnvelopeAverages[c]) {}
  // The envelope the previous block ended with.
  double Start() const { return std::max(envelope.Output(), kEnvelopeFloor); }
  double Next(float d) { return std::max(envelope.PushEnvelope(std::sqrt(power.PushPower(d))), kEnvelopeFloor); }
  // Next over m samples into e. One loop for both stages: their recursions
  // are independent chains (each a subtraction and an addition long) that
  // the processor overlaps, the square root lies off both.
  void Run(const float* d, double* e, int32_t m) {
    for (int32_t i = 0; i < m; ++i) e[i] = Next(d[i]);
  }
  void Save() {
    power.Save();
    envelope.Save();
  }

  Stage<kPowerWindowed> power;
  Stage<kEnvelopeWindowed> envelope;
};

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

// base[i] ^ exponent[i] for m <= kGainRun values, as exp(p ln base) with
// float passes: SLEEF's SSE2 pow measured twice the cost of a scalar libm
// pow, its float log and exp passes together under half. ln base = ln v +
// (base - v) / v, v being base rounded to float, keeps the double precision
// of base (the exponent grows large as a ratio limit nears 1 and would
// magnify a rounded base); p ln base lies between 0 and the stage's log
// gain, so the result carries a few float ULPs, below -130 dB of a sample.
// out may be base. Cost per value: about 10 ns; 2 KB of stack.
inline void PowerPass(const double* base, const double* exponent, double* out, int32_t m) {
  if (m <= 0) return;
  alignas(16) float v[kGainRun];
  alignas(16) float z[kGainRun];
  for (int32_t i = 0; i < m; ++i) v[i] = static_cast<float>(base[i]);
  zvmath::LogF(v, z, m);
  for (int32_t i = 0; i < m; ++i) {
    const double vd = static_cast<double>(v[i]);
    z[i] = static_cast<float>((static_cast<double>(z[i]) + (base[i] - vd) / vd) * exponent[i]);
  }
  zvmath::ExpF(z, z, m);
  for (int32_t i = 0; i < m; ++i) out[i] = static_cast<double>(z[i]);
}

// The level-independent gains of m <= kGainRun samples, the detector run
// over them first: the recursion is the detector's alone, so the gains of
// the samples whose side has a stage are gathered and go through vector
// passes afterwards; the others stay 1. rising[i] tells the attack side
// from the sustain side; on the attack side g - 1 is what the stage adds.
// The shaped attack keeps its logarithm a libm call (SLEEF's SSE2 double
// log measured slower) and evaluates the curve in sample order, as the
// sample loop would, before an exponential pass. Cost per sample: the
// detector, half a vector division, and on an active side a share of the
// passes (about 10 ns); about 14 KB of stack.
template <int Pipeline, bool Attack, bool Sustain, bool Shaped>
inline void IndependentGains(const Law& law, ZEnvelopeCurve& curve, Detector<Pipeline>& detector, const float* d,
                             int32_t m, double& previous, double* g, bool* rising) {
  if (m <= 0) return;
  alignas(16) double base[kGainRun];
  alignas(16) double exponent[kGainRun];
  int32_t at[kGainRun];
  int32_t active = 0;
  // The envelopes after the previous one, and each over its predecessor
  // (two divisions to a vector instruction).
  alignas(16) double envelope[kGainRun + 1];
  alignas(16) double ratio[kGainRun];
  envelope[0] = previous;
  detector.Run(d, envelope + 1, m);
  zvec::Divide(envelope + 1, envelope, ratio, m);
  previous = envelope[m];
  if constexpr (Shaped) {
    alignas(16) double shaped[kGainRun];
    int32_t riseAt[kGainRun];
    int32_t rises = 0;
    for (int32_t i = 0; i < m; ++i) {
      const double r = ratio[i];
      const double u = (r - 1.0) * law.ratioScale + 1.0;
      const bool up = r > 1.0;
      rising[i] = up;
      g[i] = 1.0;
      if (up) {
        shaped[rises] = std::log(std::min(u, law.attackLimit)) * law.shape;
        riseAt[rises++] = i;
      } else if constexpr (Sustain) {
        base[active] = std::max(u, law.sustainLimit);
        exponent[active] = law.sustainCoef;
        at[active++] = i;
      }
    }
    for (int32_t j = 0; j < rises; ++j) shaped[j] = curve.Evaluate(shaped[j]) * law.attackLogGain;
    zvmath::Exp(shaped, shaped, rises);
    for (int32_t j = 0; j < rises; ++j) g[riseAt[j]] = shaped[j];
  } else {
    (void)curve;
    for (int32_t i = 0; i < m; ++i) {
      const double r = ratio[i];
      const double u = (r - 1.0) * law.ratioScale + 1.0;
      const bool up = r > 1.0;
      rising[i] = up;
      g[i] = 1.0;
      // Written every sample, kept only where the side has a stage.
      base[active] = up ? std::min(u, law.attackLimit) : std::max(u, law.sustainLimit);
      exponent[active] = up ? law.attackCoef : law.sustainCoef;
      at[active] = i;
      active += (up ? Attack : Sustain) ? 1 : 0;
    }
  }
  PowerPass(base, exponent, base, active);
  for (int32_t j = 0; j < active; ++j) g[at[j]] = base[j];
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

// The saturating half's last step over a piece of m <= kPiece samples: the
// attack parts through the channel's saturator, added with the dry parts to
// y. The saturator's curve (rational tanh) is odd, and its antiderivative
// form makes each output from the sample and the one before it alone, the
// same bits wherever the sample falls in the renderer's lanes; so a +0
// after a +0 shapes to +0 (the curve at the midpoint 0). The parts are +0
// wherever the envelope falls, often for long runs, so under that form each
// run of +0 reaches the renderer once and the rest of it is written as +0:
// the same bits and the same saturator state as rendering every sample.
// The plain form (anti-aliasing not allowed) rounds its lanes and its
// scalar tail differently, so it renders every sample. Cost per sample: two
// light loops, and the renderer only for the samples it must see; 4 KB of
// stack.
inline void SaturatePiece(ZTransientDetector& state, int32_t c, const float* attack, const float* dry, float* y,
                          int32_t m, float saturation) {
  if (m <= 0) return;
  alignas(32) float packed[kPiece];
  int32_t count = 0;
  // The piece's first sample always goes through; without the
  // antiderivative form every sample does.
  const uint32_t every = state.Saturator.antiAliased != 0 ? 0u : 1u;
  uint32_t before = 1;
  for (int32_t i = 0; i < m; ++i) {
    const uint32_t bits = std::bit_cast<uint32_t>(attack[i]);
    packed[count] = attack[i];
    count += (bits | before | every) != 0 ? 1 : 0;
    before = bits;
  }
  state.Saturator.amount = saturation;
  state.Saturator.RenderBlock(&state.SaturatorStates[c], packed, packed, count);
  int32_t j = 0;
  before = 1;
  for (int32_t i = 0; i < m; ++i) {
    const uint32_t bits = std::bit_cast<uint32_t>(attack[i]);
    const bool kept = (bits | before | every) != 0;
    const float shaped = kept ? packed[j] : 0.0f;
    j += kept ? 1 : 0;
    before = bits;
    y[i] = y[i] + (shaped + dry[i]);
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
  for (int32_t c = 0; c < channels; ++c) {
    Detector<Pipeline> detector(state, c);
    double previous = detector.Start();
    const float* x = inputs[c];
    const float* d = powers[c];
    float* y = outputs[c];
    if constexpr (LevelIndependent && !kUnity && F != kTransients) {
      // The gains of each run in vector passes, then the outputs.
      alignas(16) double g[kGainRun];
      bool rising[kGainRun];
      constexpr bool kSaturating = F == kNormal && Saturated;
      alignas(32) float attack[kSaturating ? kPiece : 1];
      alignas(32) float dry[kSaturating ? kPiece : 1];
      const int32_t piece = kSaturating ? kPiece : kGainRun;
      for (int32_t start = 0; start < n; start += piece) {
        const int32_t pm = std::min(piece, n - start);
        for (int32_t run = 0; run < pm; run += kGainRun) {
          const int32_t m = std::min(kGainRun, pm - run);
          const int32_t at = start + run;
          IndependentGains<Pipeline, Attack, Sustain, Shaped>(law, curve, detector, d + at, m, previous, g, rising);
          for (int32_t i = 0; i < m; ++i) {
            const float xi = x[at + i];
            if constexpr (kSaturating) {
              if (rising[i]) {
                attack[run + i] = static_cast<float>(g[i] - 1.0) * xi;
                dry[run + i] = xi;
                y[at + i] = 0.0f;
              } else {
                attack[run + i] = 0.0f;
                dry[run + i] = 0.0f;
                y[at + i] = static_cast<float>(g[i] * static_cast<double>(xi));
              }
            } else {
              const double xd = static_cast<double>(xi);
              y[at + i] = static_cast<float>(F == kNormal ? g[i] * xd : (g[i] - 1.0) * xd);
            }
          }
        }
        if constexpr (kSaturating) SaturatePiece(state, c, attack, dry, y + start, pm, saturation);
      }
    } else if constexpr (F == kNormal && Saturated) {
      alignas(32) float attack[kPiece];
      alignas(32) float dry[kPiece];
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
        SaturatePiece(state, c, attack, dry, y + start, m, saturation);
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
        } else if constexpr (kUnity) {
          y[i] = F == kNormal ? static_cast<float>(xi) : 0.0f;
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
extern const HalfTable kNormalPlainKernels;
extern const HalfTable kNormalSaturatedKernels;
// The saturating half of Difference writes the same samples (its saturator
// would only see silence), so both halves share these.
extern const HalfTable kDifferenceKernels;
// Transients: pipeline P, level-independent law L at P * 2 + L. Its
// saturating and shaped instances write the same samples and share them.
extern const std::array<ZTransientKernel, 6> kTransientsKernels;

}  // namespace ztransient
