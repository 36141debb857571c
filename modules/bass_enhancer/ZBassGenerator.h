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
// pass without branches. ProcessBassPair runs two stages at once: when
// their low-passes come out the same (equal tones), both blocks share the
// biquad's loop, each bit for bit what its own call gives.
#pragma once

#include <cstdint>

#include "dsp/ZFilterSection.h"
#include "dsp/ZKeptExponential.h"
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

  // Process in its three steps: pre-gain, shaper and harmonics; the
  // low-pass designed (not run); the output amplitude. Begin takes the
  // level ramp and hands Finish its amplitude ramp.
  struct Amplitude {
    float start = 0.0f;
    float step = 0.0f;
  };
  Amplitude Begin(float* y, int32_t n, double level, const ZWetRamp& wet, double saturation);
  void DesignLowPass(double sampleRate, double cutoff);
  static void Finish(float* y, int32_t n, Amplitude amplitude);

  // Process followed by the high-pass hp with its state, for a stage that
  // is alone on the wet road. With a steady, nonzero amplitude, the
  // amplitude goes first and both sections run as one cascade, their
  // recursions overlapped (about two thirds of the two loops; the low-pass
  // output is no longer rounded to float on its way); a ramped or zero
  // amplitude takes the separate calls.
  void ProcessWithHighPass(float* y, int32_t n, double level, const ZWetRamp& wet, double saturation,
                           double sampleRate, double cutoff, ZFilterSection& hp, ZFilterSectionState& hpState);

  ZWaveshaper Shaper;
  WaveshaperChannelState ShaperState{};
  ZFilterSection LowPass{};
  ZFilterSectionState LowPassState{};
  // The low-pass state holds its input scaled by this: the joint road
  // scales before the low-pass, the others after it, so a change of road
  // rescales the four state values to keep the filter's memory whole.
  double LowPassScale = 1.0;
  double LastLevel = 0.0;
  // 10^level of the resting level (Begin's gain), kept while it rests.
  ZKeptExponential LevelGain;

  // The low-pass state brought to hold its input scaled by scale.
  void ScaleLowPassState(double scale);
};

// a.Process(ya, ...) and b.Process(yb, ...) with their own levels, wet
// ramps, saturations and cutoffs, in one call; the two blocks must not
// overlap. Cost: when both low-passes are equal about two thirds of the two
// biquad loops, otherwise the same as the two calls.
struct ZBassStageInput {
  double level = 0.0;
  ZWetRamp wet;
  double saturation = 0.0;
  double cutoff = 0.0;
};
void ProcessBassPair(ZBassGenerator& a, float* ya, const ZBassStageInput& ia, ZBassGenerator& b, float* yb,
                     const ZBassStageInput& ib, int32_t n, double sampleRate);

struct ZOctaveDivider {
  static constexpr int32_t kSections = 2;

  // Divides y in place, then low-passes it at min(0.499 x rate, cutoff).
  void Process(float* y, int32_t n, double sampleRate, double cutoff) { Process(y, y, n, sampleRate, cutoff); }
  // The same from in into out (in may be out, no partial overlap).
  void Process(const float* in, float* out, int32_t n, double sampleRate, double cutoff);
  void Reset();

  float Sign = 1.0f;
  bool Armed = false;
  ZFilterSection LowPass[kSections]{};
  int32_t SectionCount = kSections;
  ZFilterSectionState States[kSections]{};
};
