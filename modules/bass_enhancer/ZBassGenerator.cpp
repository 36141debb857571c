/*
 * Runs the bass synthesis on one mono block in place: pre-gain, waveshaper and harmonics, a
 * low-pass, then an output amplitude. Begin does the nonlinear half and hands back the amplitude
 * ramp that Finish applies, normally after the low-pass. Three roads share these steps: a stage
 * alone, a stage joined with a following high-pass, and two stages at once. LastLevel and the
 * filter and shaper states carry over between blocks, so Begin must run exactly once per stage and
 * block, in signal order. ZOctaveDivider is separate and halves the pitch of its input.
 */
#include "modules/bass_enhancer/ZBassGenerator.h"

#include <algorithm>
#include <cmath>

#include "dsp/ZFilterTwoChannels.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "dsp/kernels/ZRampKernels.h"
#include "modules/bass_enhancer/ZBassEnhancerConstants.h"
#include "platform/vector/ZVectorArith.h"

namespace {

constexpr double kLn10 = 2.3025850929940455;

// y *= the ramp from start by step, a constant, or nothing for 1.
void ScaleByRamp(float* y, int32_t n, float start, float step) {
  // A step below 1e-10 counts as steady, so it takes the cheaper constant gain, or no work at all
  // at a gain of 1.
  if (std::fabs(step) >= 1e-10f)
    zkernel::MultiplyByRamp(y, y, n, start, step);
  else if (std::fabs(start - 1.0f) >= 1e-10f)
    zkernel::Scale(y, y, n, start);
}

// A low-pass designed only when its settings moved: the design is a pure
// function of them, so keeping the last one changes no output and spares
// an exp, a sin and a cos per block (and the kernels' matrix rebuild).
void DesignLowPassIfMoved(ZFilterSection& s, double frequency, double sampleRate, double q) {
  // The type is compared as well, so a section that last held another shape is designed again even
  // when its numbers agree.
  if (s.type == static_cast<int32_t>(ZFilterSectionType::LowPass) && s.frequency == frequency &&
      s.sampleRate == sampleRate && s.q == q)
    return;
  s.Design(ZFilterSectionType::LowPass, 0.0, frequency, sampleRate, q);
}

}  // namespace

void ApplyHarmonics(const ZHarmonicsSettings& settings, float* y, int32_t n) {
  const float g = static_cast<float>(settings.InputGain);
  const float a1 = static_cast<float>(settings.Harmonic1);
  const float a2 = static_cast<float>(settings.Harmonic2);
  const float a3 = static_cast<float>(settings.Harmonic3);
  // The highest harmonic above 1e-8 sets the order, tested from the top: a3 = 0.5 gives 3 even
  // when a2 is 0.
  int32_t order = 0;
  if (std::fabs(a3) > 1e-8f)
    order = 3;
  else if (std::fabs(a2) > 1e-8f)
    order = 2;
  else if (std::fabs(a1) > 1e-8f)
    order = 1;
  if (order == 0) {
    std::fill(y, y + n, 0.0f);
    return;
  }
  // A lone first harmonic is a plain gain; the clamp to +-1 belongs to the loop below.
  if (order == 1) {
    zkernel::Scale(y, y, n, g * a1);
    return;
  }
  // Order 2 has a3 = 0, so one loop serves both.
  for (int32_t i = 0; i < n; ++i) {
    const float x = std::clamp(g * y[i], -1.0f, 1.0f);
    // With t = 2x^2, the third harmonic 4x^3 - 3x becomes 2x(t - 1) - x: x = 0.5 gives t = 0.5 and
    // -0.5 - 0.5 = -1.
    const float t = 2.0f * x * x;
    y[i] = a1 * x + a2 * t + a3 * (2.0f * x * (t - 1.0f) - x);
  }
}

ZBassGenerator::ZBassGenerator() {
  Shaper.amount = 1.0f;
  Shaper.SetType(0, 0.0, true);
}

ZBassGenerator::Amplitude ZBassGenerator::Begin(float* y, int32_t n, double level, const ZWetRamp& wet,
                                                double saturation) {
  // p and q are the levels at the start and the end of the block. They are equal when only the wet
  // gain moves, and then just the amplitude ramps.
  double p = level;
  double q = level;
  bool ramped = false;
  if (std::fabs(level - LastLevel) >= 1e-10) {
    p = LastLevel;
    LastLevel = level;
    ramped = true;
  } else if (wet.changed) {
    ramped = true;
  }
  double g0 = LevelGain.Of(level * kLn10);
  double gainStep = 0.0;
  double a0 = std::sqrt(level) * wet.start;
  double amplitudeStep = 0.0;
  if (ramped) {
    // The old level goes through std::exp, so LevelGain is asked for the new level alone and still
    // holds it in the next block.
    g0 = std::exp(p * kLn10);
    // Steps are per sample: a level going from 0 to 0.5 over 512 samples gives (3.162 - 1) / 512 =
    // 0.0042.
    gainStep = static_cast<float>((LevelGain.Of(q * kLn10) - g0) / n);
    a0 = std::sqrt(p) * wet.start;
    amplitudeStep = static_cast<float>((std::sqrt(q) * (wet.start + wet.delta) - a0) / n);
  }
  ScaleByRamp(y, n, static_cast<float>(g0), static_cast<float>(gainStep));

  Shaper.SetType(0, 0.0, true);
  // Below 0 the saturation sets the shaper's share (-0.4 gives 0.6). Above 0 the share stays 1 and
  // h adds harmonics: 0.5 gives the factors 1, -0.15 and 0.5.
  Shaper.amount = static_cast<float>(std::min(saturation + 1.0, 1.0));
  Shaper.RenderBlock(&ShaperState, y, y, n);

  const double h = std::max(saturation, 0.0);
  if (h > 1e-8) {
    const ZHarmonicsSettings harmonics{1.0, 1.0, -0.3 * h, h};
    ApplyHarmonics(harmonics, y, n);
  }
  return Amplitude{static_cast<float>(a0), static_cast<float>(amplitudeStep)};
}

void ZBassGenerator::DesignLowPass(double sampleRate, double cutoff) {
  DesignLowPassIfMoved(LowPass, std::min(cutoff, 0.499 * sampleRate), sampleRate, zbass::kButterworthQ);
}

void ZBassGenerator::Finish(float* y, int32_t n, Amplitude amplitude) {
  ScaleByRamp(y, n, amplitude.start, amplitude.step);
}

void ZBassGenerator::Process(float* y, int32_t n, double level, const ZWetRamp& wet, double saturation,
                             double sampleRate, double cutoff) {
  const Amplitude amplitude = Begin(y, n, level, wet, saturation);
  DesignLowPass(sampleRate, cutoff);
  // Finish comes after the filter here, so the state must hold the unscaled input.
  ScaleLowPassState(1.0);
  zkernel::ProcessFilterSectionFloat(&LowPass, &LowPassState, y, y, n);
  Finish(y, n, amplitude);
}

void ZBassGenerator::ScaleLowPassState(double scale) {
  if (scale == LowPassScale) return;
  // A linear filter's memory scales with its input: going from 0.5 to 1 doubles the four values.
  // The divisor is not 0, because ProcessWithHighPass uses a scale of 1 for amplitudes below
  // 1e-10.
  const double f = scale / LowPassScale;
  LowPassState.x1 *= f;
  LowPassState.x2 *= f;
  LowPassState.y1 *= f;
  LowPassState.y2 *= f;
  LowPassScale = scale;
}

void ZBassGenerator::ProcessWithHighPass(float* y, int32_t n, double level, const ZWetRamp& wet, double saturation,
                                         double sampleRate, double cutoff, ZFilterSection& hp,
                                         ZFilterSectionState& hpState) {
  const Amplitude amplitude = Begin(y, n, level, wet, saturation);
  DesignLowPass(sampleRate, cutoff);
  // A ramp does not commute with a filter, and a scale of 0 would wipe the low-pass state.
  if (std::fabs(amplitude.step) >= 1e-10f || std::fabs(amplitude.start) < 1e-10f) {
    ScaleLowPassState(1.0);
    zkernel::ProcessFilterSectionFloat(&LowPass, &LowPassState, y, y, n);
    Finish(y, n, amplitude);
    zkernel::ProcessFilterSectionFloat(&hp, &hpState, y, y, n);
    return;
  }
  // A constant gain commutes with the two linear sections.
  ScaleLowPassState(std::fabs(amplitude.start - 1.0f) >= 1e-10f ? double(amplitude.start) : 1.0);
  Finish(y, n, amplitude);
  ZFilterSection* const sections[2] = {&LowPass, &hp};
  ZFilterSectionState* const states[2] = {&LowPassState, &hpState};
  zkernel::ProcessFilterCascadeIndirect(sections, states, 2, y, y, n, false);
}

void ProcessBassPair(ZBassGenerator& a, float* ya, const ZBassStageInput& ia, ZBassGenerator& b, float* yb,
                     const ZBassStageInput& ib, int32_t n, double sampleRate) {
  const ZBassGenerator::Amplitude amplitudeA = a.Begin(ya, n, ia.level, ia.wet, ia.saturation);
  const ZBassGenerator::Amplitude amplitudeB = b.Begin(yb, n, ib.level, ib.wet, ib.saturation);
  a.DesignLowPass(sampleRate, ia.cutoff);
  b.DesignLowPass(sampleRate, ib.cutoff);
  a.ScaleLowPassState(1.0);
  b.ScaleLowPassState(1.0);
  const ZFilterSection& s = a.LowPass;
  const ZFilterSection& t = b.LowPass;
  // Coefficients are compared, not cut-offs, so two different tones that are both capped at 0.499
  // x rate match too.
  if (s.b0 == t.b0 && s.b1 == t.b1 && s.b2 == t.b2 && s.p1 == t.p1 && s.p2 == t.p2) {
    // The same coefficients: the two recursions overlap in one loop.
    zfilter::ProcessCascadeTwoChannels(&a.LowPass, &a.LowPassState, &b.LowPassState, 1, ya, yb, ya, yb, n, false);
  } else {
    zkernel::ProcessFilterSectionFloat(&a.LowPass, &a.LowPassState, ya, ya, n);
    zkernel::ProcessFilterSectionFloat(&b.LowPass, &b.LowPassState, yb, yb, n);
  }
  ZBassGenerator::Finish(ya, n, amplitudeA);
  ZBassGenerator::Finish(yb, n, amplitudeB);
}

void ZBassGenerator::Reset() {
  ShaperState = WaveshaperChannelState{};
  LowPassState = ZFilterSectionState{};
  LowPassScale = 1.0;
}

void ZOctaveDivider::Process(const float* in, float* y, int32_t n, double sampleRate, double cutoff) {
  float sign = Sign;
  bool armed = Armed;
  // Selects in place of branches: the crossings follow the signal, so a
  // branch mispredicts at random. Cost per sample: two compares, a select
  // and one multiply.
  for (int32_t i = 0; i < n; ++i) {
    // The input -1, 1, -1, 1, -1, 1 becomes -1, -1, 1, 1, -1, -1, twice the period. Samples within
    // 1e-8 of zero neither arm nor flip.
    const float x = in[i];
    const bool flip = armed & (x > 1e-8f);
    sign = flip ? -sign : sign;
    armed = (armed & !flip) | (x < -1e-8f);
    y[i] = x * sign;
  }
  Sign = sign;
  Armed = armed;

  const double f = std::min(0.499 * sampleRate, cutoff);
  // The two quality factors of a fourth-order Butterworth; their product, 0.7071, is the gain at
  // the cut-off.
  DesignLowPassIfMoved(LowPass[0], f, sampleRate, 1.3065629649);
  DesignLowPassIfMoved(LowPass[1], f, sampleRate, 0.5411961001);
  SectionCount = kSections;
  zkernel::ProcessFilterCascade(LowPass, States, SectionCount, y, y, n, false);
}

void ZOctaveDivider::Reset() {
  Sign = 1.0f;
  Armed = false;
  for (ZFilterSectionState& s : States) s = ZFilterSectionState{};
}
