// The band input stage: one band's input formed for one block from the
// host input (or, for "Serial", the previous band's output): input and band
// gain, the band split out by the crossover of the current type, the
// alignment delay and the band panorama.
#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZRampKernels.h"
#include "dsp/kernels/ZStereoKernels.h"
#include "plugin/multiband/ZAudioPluginMB.h"
#include "params/ZUnitValues.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"

namespace {

// The block gain from g0 with a per-sample step: a ramp, a constant
// multiply, or a copy (nothing in place) at 1.
struct BlockGain {
  float g0;
  float step;

  void Apply(const float* in, float* out, int32_t n) const {
    if (std::abs(step) >= 1e-10f)
      zkernel::MultiplyByRamp(out, in, n, g0, step);
    else if (std::abs(g0 - 1.0f) >= 1e-10f)
      zvec::MultiplyConstant(in, g0, out, n);
    else if (in != out)
      zvec::Copy(in, out, n);
  }
};

// The attenuation in dB of band b at level x (dB) of the level crossover.
double LevelAttenuation(const ZSplitLevels& levels, int32_t b, double x) {
  double a = 0.0;
  const int32_t splits = levels.bandCount - 1;
  for (int32_t j = 0; j < b && j < splits; ++j) a += std::min(levels.slope * (x - levels.upperEdges[j]), 0.0);
  for (int32_t j = b; j < splits; ++j) a += std::min(levels.slope * (levels.lowerEdges[j] - x), 0.0);
  return a;
}

float LevelFactor(const ZSplitLevels& levels, int32_t b, double x) {
  return static_cast<float>(std::exp(static_cast<float>(LevelAttenuation(levels, b, x)) * kDecibelToLog));
}

// The level crossover's per-sample gain of band b from the level curve (dB).
// Cost per sample: the band's split terms and one exp.
void ApplyLevelBandGain(const ZSplitLevels& levels, int32_t b, const float* in, float* out, int32_t n,
                        const float* curve) {
  for (int32_t i = 0; i < n; ++i) out[i] = in[i] * LevelFactor(levels, b, curve[i]);
}

}  // namespace

void ZAudioPluginMB::ProcessBandInput(const ZMBBlockState& state, int32_t b, const float* const* source,
                                      float* const* A, int32_t n, const float* curve) {
  const int32_t nc = ChannelCount, S = BusChannelStride, I = InputBuses(), N = BandCount;
  const auto k = static_cast<size_t>(b);

  // 1-2. Input gain and band gain, mixed with the dry share when the dry/wet
  // mix reaches the input gain.
  double p = 0.0;
  const double v = BandGains[k]->Processing();
  BandGainRamps[k].Read(v, p);
  const double gb0 = std::exp(p * kDecibelToLog), gb1 = std::exp(v * kDecibelToLog);
  const double i0 = state.inputGainStart, i1 = state.inputGainEnd;
  const double w0 = state.dryWetStart, w1 = state.dryWetEnd;
  double g0 = i0 * gb0, g1 = i1 * gb1;
  if ((Features & kDryWet) != 0 && DryWetAffectsInputGain) {
    if (MBDryWetAffectsInputGain) {
      g0 = (1.0 - w0) + w0 * i0 * gb0;
      g1 = (1.0 - w1) + w1 * i1 * gb1;
    } else {
      g0 = i0 * ((1.0 - w0) + gb0 * w0);
      g1 = i1 * ((1.0 - w1) + gb1 * w1);
    }
  }
  const BlockGain gain{static_cast<float>(g0), static_cast<float>((g1 - g0) / n)};

  // 3. The band split out by the crossover.
  const int32_t type = CurrentCrossoverType;
  const int32_t splitBuses = SideChainSplit ? I : std::min(I, 1);
  auto copyMainBus = [&] {
    for (int32_t bus = splitBuses; bus < I; ++bus)
      for (int32_t c = 0; c < nc; ++c) zvec::Copy(A[c], A[bus * S + c], n);
  };
  if (N == 1 || type == kCrossoverParallel || type == kCrossoverSerial) {
    for (int32_t bus = 0; bus < I; ++bus)
      for (int32_t c = 0; c < nc; ++c) gain.Apply(source[bus * S + c], A[bus * S + c], n);
  } else if (type == kCrossoverAnalog) {
    for (int32_t bus = 0; bus < splitBuses; ++bus)
      for (int32_t c = 0; c < nc; ++c) {
        const int32_t slot = bus * S + c;
        AnalogCrossover.ProcessBandChained(*AnalogStates[static_cast<size_t>(slot)], b, source[slot], A[slot], n);
        gain.Apply(A[slot], A[slot], n);
      }
    copyMainBus();
  } else if (type <= kCrossoverHybrid) {
    for (int32_t bus = 0; bus < splitBuses; ++bus)
      for (int32_t c = 0; c < nc; ++c) {
        const int32_t slot = bus * S + c;
        gain.Apply(source[slot], A[slot], n);
        ZFFTFilterStates& states = *FIRStates[static_cast<size_t>(slot)];
        if (states.Count() != FIRCrossover->BandCount()) states.SetCount(FIRCrossover->BandCount(), true);
        FIRCrossover->Band(b).Process(states[b], A[slot], A[slot], n);
      }
    copyMainBus();
  } else if (type == kCrossoverLevel) {
    for (int32_t bus = 0; bus < I; ++bus)
      for (int32_t c = 0; c < nc; ++c) {
        float* a = A[bus * S + c];
        gain.Apply(source[bus * S + c], a, n);
        if (n == 1 || curve[0] == curve[1])
          zvec::MultiplyConstant(LevelFactor(SplitLevels, b, curve[0]), a, n);
        else
          ApplyLevelBandGain(SplitLevels, b, a, a, n, curve);
      }
  } else if (type == kCrossoverPanorama || type == kCrossoverMidSide) {
    for (int32_t bus = 0; bus < I; ++bus) {
      for (int32_t c = 0; c < nc; ++c) gain.Apply(source[bus * S + c], A[bus * S + c], n);
      if (nc > 1) {
        float* l = A[bus * S];
        float* r = A[bus * S + 1];
        PanoramaWeights.ProcessBand(b, l, r, l, r, n);
        for (int32_t c = 2; c < nc; ++c) zvec::MultiplyConstant(1.0f / static_cast<float>(N), A[bus * S + c], n);
      }
    }
  } else {
    for (int32_t bus = 0; bus < I && static_cast<size_t>(bus) < SpectralCrossovers.size(); ++bus) {
      SpectralCrossovers[static_cast<size_t>(bus)]->ProcessBand(b, source + bus * S, A + bus * S, n);
      for (int32_t c = 0; c < nc; ++c) gain.Apply(A[bus * S + c], A[bus * S + c], n);
    }
  }

  // 4. Alignment of the band to the slowest band.
  if (type != kCrossoverSerial && (Options & kOptionAlignLatency) != 0 && b < AlignmentDelays.Count())
    for (int32_t bus = 0; bus < I; ++bus)
      for (int32_t c = 0; c < nc && bus * nc + c < AlignmentDelays.LineCount(b); ++c)
        AlignmentDelays.Line(b, bus * nc + c).Process(A[bus * S + c], n);

  // 5. Band panorama: moves signal from one channel into the other.
  if (nc != 2) return;
  double pp = 0.0;
  const double pv = BandPans[k]->Processing();
  const bool moving = BandPanRamps[k].Read(pv, pp);
  double x0 = moving ? pp : pv;
  const double dx = moving ? pv - pp : 0.0;
  double step = dx / n;
  if ((Features & kDryWet) != 0 && DryWetAffectsInputPan) {
    x0 *= w0;
    step = dx * static_cast<double>(state.dryWetStart / static_cast<float>(n));
  }
  if (std::abs(x0) < 1e-10 && std::abs(step) < 1e-10) return;
  for (int32_t bus = 0; bus < I; ++bus) {
    float* l = A[bus * S];
    float* r = A[bus * S + 1];
    if (std::abs(step) < 1e-10) {
      zkernel::PanStereo(l, r, l, r, n, 1.0f, static_cast<float>(x0), false, nullptr);
      continue;
    }
    for (int32_t i = 0; i < n; ++i) {
      const double d = x0 + i * step;
      const double x = l[i], y = r[i];
      if (d >= 0.0) {
        l[i] = static_cast<float>((1.0 - d) * x);
        r[i] = static_cast<float>(y + d * x);
      } else {
        l[i] = static_cast<float>(x - d * y);
        r[i] = static_cast<float>((1.0 + d) * y);
      }
    }
  }
}
