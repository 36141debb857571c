// One spectrum of up to 256 harmonics (magnitudes and start phases) with the
// ten settings of the harmonics generator that rewrites it. The amplitude of
// harmonic i + 1 in the table is Magnitudes[i]²; its phase is in cycles of
// that harmonic.
#pragma once

#include <cstdint>

struct ZHarmonicsRecord {
  static constexpr int32_t kCount = 256;

  ZHarmonicsRecord() { Magnitudes[0] = 1.0f; }

  float Magnitudes[kCount] = {};
  float Phases[kCount] = {};
  double Harmonicity = 0.5;        // -1..1: weights overtones by consonance
  double Slope = -0.5;             // -1..1: spectral tilt
  double Fullness = 0.5;           // 0..1: share of overtones present
  double FundamentalMinimum = 0.75;  // 0..1: lower bound of the random fundamental
  double SampleRatio = 1.0;        // 0..1: custom sample's harmonics against generated
  double Sharpen = 0.0;            // -1..1: magnitude exponent
  double Noise = 0.0;              // 0..1: random magnitude offsets
  double Clean = 0.0;              // 0..1: soft gate of small magnitudes
  double Compress = 0.0;           // 0..1: magnitude compression
  double Harmonize = 0.0;          // 0..1: octave reinforcement
};
