// Test tones for the tuner analysers: sines and plucked-string stand-ins
// (a sum of partials), at a rate of the test's choosing.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/ZSignal.h"

namespace tunersignals {

constexpr double kPi = 3.14159265358979323846;

// Equal temperament against A 440, raised by `cents`.
inline double NoteHz(int32_t note, double cents = 0.0) {
  return 440.0 * std::exp2((note - 69) / 12.0 + cents / 1200.0);
}

// Adds `partials` harmonics of f with amplitudes peak / k (a sawtooth's,
// cut below the Nyquist frequency) to x.
inline void AddString(std::vector<float>& x, double rate, double f, double peak, int32_t partials) {
  // Each partial by the support library's phasor, which is optimised: the
  // test programs are built without.
  for (int32_t k = 1; k <= partials && k * f < 0.5 * rate; ++k)
    testsupport::AddPhasorSine(x.data(), static_cast<int64_t>(x.size()), 2.0 * kPi * k * f / rate, peak / k);
}

inline std::vector<float> Sine(double rate, double f, double seconds, double peak) {
  std::vector<float> x(static_cast<size_t>(rate * seconds));
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(peak * std::sin(2.0 * kPi * f * i / rate));
  return x;
}

// The six strings E2 A2 D3 G3 B3 E4 at -20 dB each, G3 raised 30 cents,
// every partial below Nyquist.
inline std::vector<float> Chord(double rate, double seconds) {
  std::vector<float> x(static_cast<size_t>(rate * seconds));
  const int32_t notes[] = {40, 45, 50, 55, 59, 64};
  for (const int32_t note : notes) AddString(x, rate, NoteHz(note, note == 55 ? 30.0 : 0.0), 0.1, 1000);
  return x;
}

}  // namespace tunersignals
