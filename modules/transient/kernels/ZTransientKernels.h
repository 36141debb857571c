// The per-sample kernels of the transient shaper: one routine per
// combination of output type, saturation, gain law, detector pipeline and
// gain stages, chosen once per block, so that the sample loops test no
// option.
//
// Every kernel runs, per channel c and sample i, the two-stage detector on
// the power d[c][i] (power stage: one-pole or running average of d; then
// the envelope stage over its square root), floors the envelope at 1e-8 and
// turns its change since the previous sample into a gain g:
//   level-dependent    t = (E - Eprev) * RatioScale; g = 1 + min(t, 1) *
//                      AttackCoef when t >= 0, else 1 - t * SustainCoef
//   level-independent  r = E / Eprev, u = (r - 1) * RatioScale + 1; g =
//                      min(u, AttackRatioLimit)^AttackCoef when r > 1, else
//                      max(u, SustainRatioLimit)^SustainCoef; a side whose
//                      gain is unity has g = 1; the shaped attack side is
//                      exp(T(ln min(u, AttackRatioLimit) * k) * AttackLogGain)
//                      through the transformation curve T
// and writes, by output type:
//   Normal      g * x; the saturating half passes the added attack part
//               (g - 1) * x of each piece of up to 1024 samples through the
//               detector state's saturator and adds it back to x
//   Difference  (g - 1) * x
//   Transients  x * min(t, 1), or on rises x * (v - 1) / (limit - 1) with
//               v = min(u, AttackRatioLimit), else 0
// The detector and the gains run in double; samples are read before the
// output at the same position is written, so an output may be its input.
//
// Cost per sample: the two stages (a multiply-add or a ring update each, one
// square root), a division under the level-independent law, and there on a
// side with an active stage a share of vector passes (the power as float
// log and exp, or a log and the curve before an exp pass for the shaped
// attack) over runs of 256 samples, the detector run over each run first,
// two channels' detectors in the lanes of one register, the gains and
// outputs in lanes; the saturator sees each run of zero attack parts once.
// No allocation, no lock; the level-independent kernels keep about 16 KB
// on the stack, the saturating ones 17 KB more (the level-dependent
// saturating ones 17 KB in all).
#pragma once

#include <cstdint>

#include "platform/ZCpuFeatures.h"

class ZEnvelopeCurve;
class ZTransientDetector;

// What UpdateCoefficients derives from the parameters for the kernels.
struct ZTransientCoefficients {
  bool PowerStageWindowed = true;     // Accurate: the power stage is a running average
  bool EnvelopeStageWindowed = true;  // not Approximated: so is the envelope stage
  double PowerTime = 1.0;             // samples
  double EnvelopeTime = 1.0;          // samples
  bool LevelIndependentOn = true;
  double AttackCoef = 0.0;
  double SustainCoef = 0.0;
  double AttackRatioLimit = 2.0;
  double SustainRatioLimit = 1.0;
  double RatioScale = 1.0;
  double AttackLogGainInverse = 0.0;
  double AttackLogGain = 0.0;
  bool AttackActive = false;
  bool SustainActive = false;
  double OutputCompensation = 1.0;
};

// (coefficients, curve of the shaped kernels, detector state, inputs,
// detector powers, outputs, channels, samples, saturation amount).
using ZTransientKernel = void (*)(const ZTransientCoefficients& k, ZEnvelopeCurve& curve,
                                  ZTransientDetector& detector, const float* const* inputs,
                                  const float* const* powers, float* const* outputs, int32_t channels, int32_t n,
                                  float saturation);

// The options one block resolves into its kernel.
struct ZTransientKernelChoice {
  int32_t Output = 0;  // 0 Normal, 1 Difference, 2 Transients
  bool Saturated = false;
  bool LevelIndependent = true;
  int32_t DetectorMode = 1;  // 0 Approximated, 1 Accurate, 2 Hybrid
  bool AttackActive = false;
  bool SustainActive = false;
  bool TransformationEnabled = false;

  friend bool operator==(const ZTransientKernelChoice&, const ZTransientKernelChoice&) = default;
};

namespace ztransient {

// 42 Normal, 42 Difference and 18 Transients instances.
constexpr int32_t kKernelCount = 102;

// The instance for the options, 0 .. kKernelCount - 1, or -1 for an output
// type outside 0..2. The level-dependent law ignores the three gain flags;
// Transients ignores SustainActive; shaping needs AttackActive.
int32_t KernelIndex(const ZTransientKernelChoice& choice);
// The routine of instance index (instances whose output equals another's
// share its routine) in the build the processor runs (SSE2, AVX2 or
// AVX-512, by the kernels' level: GetCpuFeatureLevel), each build giving
// the same bits; null outside the table.
ZTransientKernel KernelAt(int32_t index);
// The same in the build of tier, which the caller knows the processor runs.
ZTransientKernel KernelAt(int32_t index, ZCpuTier tier);

}  // namespace ztransient
