// The synthesis stages of the bass enhancer, on one mono block each.
//
//   ZBassGenerator  pre-gain 10^level (level 0.5 drives about 10 dB
//                   harder than 0), the sine waveshaper mixed by
//                   min(saturation + 1, 1) (dry at -100 %), above 0 % the
//                   harmonics 1, -0.3 h, h; a second-order low-pass at the
//                   tone cut-off (at most 0.499 x rate); then the output
//                   amplitude sqrt(level) x wet
//   ZOctaveDivider  flips the sign at every rising pass through zero that
//                   follows a negative sample (halving the frequency), then
//                   a fourth-order Butterworth low-pass
//   ApplyHarmonics  clamp(g y) into x; a1 x + a2 (2x^2) + a3 (4x^3 - 3x):
//                   the second-order term 2x^2 keeps its offset, only the
//                   third uses 2x^2 - 1
//
// Audio thread, in place, no allocation: per sample the waveshaper, one
// biquad and a few multiplies; the divider's sign rule is one sequential
// pass.
#pragma once

#include <cstdint>

#include "dsp/ZFilterSection.h"
#include "dsp/ZWaveshaper.h"

struct ZHarmonicsSettings {
  double InputGain = 1.0;
  double Harmonic1 = 0.0;
  double Harmonic2 = 0.0;
  double Harmonic3 = 0.0;
};

void ApplyHarmonics(const ZHarmonicsSettings& settings, float* y, int32_t n);

// The wet gain of a block: ws at the start, wd the change over the block.
struct ZWetRamp {
  bool changed = false;
  double start = 0.0;
  double delta = 0.0;
};

struct ZBassGenerator {
  ZBassGenerator();

  // y in place. level is the stage's Level processing value; the stage
  // remembers the previous block's level for its ramp.
  void Process(float* y, int32_t n, double level, const ZWetRamp& wet, double saturation, double sampleRate,
               double cutoff);
  // States zeroed (the remembered level stays).
  void Reset();

  ZWaveshaper Shaper;
  WaveshaperChannelState ShaperState{};
  ZFilterSection LowPass{};
  ZFilterSectionState LowPassState{};
  double LastLevel = 0.0;
};

struct ZOctaveDivider {
  static constexpr int32_t kSections = 2;

  // Divides y in place, then low-passes it at min(0.499 x rate, cutoff).
  void Process(float* y, int32_t n, double sampleRate, double cutoff);
  void Reset();

  float Sign = 1.0f;
  bool Armed = false;
  ZFilterSection LowPass[kSections]{};
  int32_t SectionCount = kSections;
  ZFilterSectionState States[kSections]{};
};
