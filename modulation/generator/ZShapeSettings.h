// The settings of a generator's shape render: which built-in shapes blend,
// what is mixed in, how the cycle is warped, and the post stage. A
// generator holds two: the ones editors and storage change, and the ones
// the render uses (copied over when the edit is committed).
//
// The ranges are those of the parameters and editors that set the fields;
// the render guards the fields that index tables (Shape, Halve, Skew,
// FullSkew: a non-finite value renders as the default).
#pragma once

#include <cstdint>

struct ZShapeSettings {
  static constexpr int32_t kAddedHarmonics = 7;  // harmonics 2 .. 8
  static constexpr int32_t kMaxSteps = 32;
  static constexpr double kDefaultShape = 5.0;  // "Sine"

  ZShapeSettings() {
    for (int32_t i = 0; i < kMaxSteps; ++i) Steps[i] = (i % 2 == 0) ? 1.0 : -1.0;
  }

  double Shape = kDefaultShape;    // 0..15: integer part a shape, fraction the blend with the next
  double EnvelopeDepth = 0.0;      // mix of the shape envelope, 0..1
  double StepDepth = 0.0;          // mix of the step sequence, 0..1
  double Smoothness = 0.0;         // 0..1: smoothing half-width up to 256 entries
  double CustomDepth = 0.0;        // mix of the custom sample, 0..1
  double Phase = 0.0;              // rotation in cycles, -1..1
  double Skew = 0.0;               // cubic phase warp, -1..1
  double FullSkew = 0.0;           // power phase warp, -1..1
  double Halve = 0.0;              // moves the point between the half cycles, -1..1
  double Harmonic[kAddedHarmonics] = {};       // levels of added harmonics 2..8
  double HarmonicPhase[kAddedHarmonics] = {};  // their phases, in cycles of the harmonic
  double Steps[kMaxSteps];         // step levels: +1, -1, +1, ...
  bool PostEnable = false;
  bool PostWrap = false;           // wrap after the post scale instead of clamping
  double PostScale = 1.0;
  double PostAdd = 0.0;
};
