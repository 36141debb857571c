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

// The level-independent gains of m <= kGainRun samples, the detector run
// over them first: the recursion is the detector's alone, so the powers,
// logarithms and exponentials of the whole run go through vector passes
// afterwards. rising[i] tells the attack side from the sustain side; on the
// attack side g - 1 is what the stage adds. A side whose gain is unity gets
// the base 1, and 1 ^ p = exp(0) = 1 exactly. Cost per sample: the
// detector, a division, a share of one Pow pass (or Log and Exp passes and a
// curve evaluation for the shaped attack, a Pow pass more with the sustain
// stage); about 7 KB of stack.
template <int Pipeline, bool Attack, bool Sustain, bool Shaped>
inline void IndependentGains(const Law& law, ZEnvelopeCurve& curve, Detector<Pipeline>& detector, const float* d,
                             int32_t m, double& previous, double* g, bool* rising) {
  alignas(16) double base[kGainRun];
  alignas(16) double exponent[kGainRun];
  for (int32_t i = 0; i < m; ++i) {
    const double e = detector.Next(d[i]);
    const double r = e / previous;
    const double u = (r - 1.0) * law.ratioScale + 1.0;
    const bool up = r > 1.0;
    previous = e;
    rising[i] = up;
    if constexpr (Shaped) {
      g[i] = up ? std::min(u, law.attackLimit) : 1.0;
      base[i] = up || !Sustain ? 1.0 : std::max(u, law.sustainLimit);
    } else {
      base[i] = up ? (Attack ? std::min(u, law.attackLimit) : 1.0) : (Sustain ? std::max(u, law.sustainLimit) : 1.0);
      exponent[i] = up ? law.attackCoef : law.sustainCoef;
    }
  }
  if constexpr (Shaped) {
    zvmath::Log(g, g, m);
    // The curve resumes from its last segment: evaluated in sample order
    // on the attack side only, as the sample loop would.
    for (int32_t i = 0; i < m; ++i) g[i] = rising[i] ? curve.Evaluate(g[i] * law.shape) * law.attackLogGain : 0.0;
    zvmath::Exp(g, g, m);
    if constexpr (Sustain) {
      std::fill_n(exponent, m, law.sustainCoef);
      zvmath::Pow(base, exponent, base, m);
      for (int32_t i = 0; i < m; ++i) g[i] = rising[i] ? g[i] : base[i];
    }
  } else {
    // base ^ p as exp(p ln base) with float passes: SLEEF's SSE2 pow costs
    // twice a scalar libm pow, its float log and exp together under half.
    // ln base = ln v + (base - v) / v for v, base rounded to float, keeps
    // the double precision of base (the exponent p grows large as the
    // ratio limit nears 1, and would magnify a rounded base); p ln base lies
    // between 0 and the stage's log gain, so the gain carries a few float
    // ULPs, below -130 dB of the sample. Base 1 gives 1 exactly.
    (void)curve;
    alignas(16) float v[kGainRun];
    alignas(16) float z[kGainRun];
    for (int32_t i = 0; i < m; ++i) v[i] = static_cast<float>(base[i]);
    zvmath::LogF(v, z, m);
    for (int32_t i = 0; i < m; ++i) {
      const double vd = static_cast<double>(v[i]);
      z[i] = static_cast<float>((static_cast<double>(z[i]) + (base[i] - vd) / vd) * exponent[i]);
    }
    zvmath::ExpF(z, z, m);
    for (int32_t i = 0; i < m; ++i) g[i] = static_cast<double>(z[i]);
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
        if constexpr (kSaturating) {
          state.Saturator.amount = saturation;
          state.Saturator.RenderBlock(&state.SaturatorStates[c], attack, attack, pm);
          zvec::Add(dry, attack, pm);
          zvec::Add(attack, y + start, pm);
        }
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
        state.Saturator.amount = saturation;
        state.Saturator.RenderBlock(&state.SaturatorStates[c], attack, attack, m);
        zvec::Add(dry, attack, m);
        zvec::Add(attack, y + start, m);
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
