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

// The gain of one sample; rising tells the attack side from the sustain
// side, added is what the attack side adds (g - 1, formed directly under
// the level-dependent law; 0 while the attack stage is off).
template <bool LevelIndependent, bool Attack, bool Sustain, bool Shaped>
inline double Gain(const Law& law, ZEnvelopeCurve& curve, double e, double previous, bool& rising, double& added) {
  if constexpr (!LevelIndependent) {
    const double t = (e - previous) * law.ratioScale;
    rising = t >= 0.0;
    added = std::min(t, 1.0) * law.attackCoef;
    return rising ? 1.0 + added : 1.0 - t * law.sustainCoef;
  } else {
    added = 0.0;
    const double r = e / previous;
    const double u = (r - 1.0) * law.ratioScale + 1.0;
    rising = r > 1.0;
    if (rising) {
      if constexpr (Shaped) {
        const double w = std::log(std::min(u, law.attackLimit)) * law.shape;
        const double g = std::exp(curve.Evaluate(w) * law.attackLogGain);
        added = g - 1.0;
        return g;
      } else if constexpr (Attack) {
        const double g = std::pow(std::min(u, law.attackLimit), law.attackCoef);
        added = g - 1.0;
        return g;
      } else {
        return 1.0;
      }
    }
    if constexpr (Sustain) return std::pow(std::max(u, law.sustainLimit), law.sustainCoef);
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
    if constexpr (F == kNormal && Saturated) {
      alignas(32) float attack[kPiece];
      alignas(32) float dry[kPiece];
      for (int32_t start = 0; start < n; start += kPiece) {
        const int32_t m = std::min(kPiece, n - start);
        for (int32_t i = 0; i < m; ++i) {
          const float xi = x[start + i];
          const double e = detector.Next(d[start + i]);
          bool rising;
          double added;
          const double g = Gain<LevelIndependent, Attack, Sustain, Shaped>(law, curve, e, previous, rising, added);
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
          const double g = Gain<LevelIndependent, Attack, Sustain, Shaped>(law, curve, e, previous, rising, added);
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
