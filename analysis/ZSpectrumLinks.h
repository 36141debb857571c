// The display settings a curve shapes its 1024-point spectrum with, linked
// to the analyzer's fields so that a change shows at the next paint: slope
// (dB per octave, 0 dB at 20 Hz), gain (dB), the display smoother with its
// maximum form, and bars (view type 1: 30 bars, 2: 10). A null link skips
// its step.
//
//   Apply(spectrum)  in place, 1024 linear values: the slope as a running
//                    product, the gain, the smoothing (only when the
//                    smoother's width is above 1) and the bars. User-
//                    interface thread (the smoother is not thread-safe);
//                    allocates only when the smoother's buffers first grow
#pragma once

#include <cstdint>

class ZSmoother;

struct ZSpectrumLinks {
  static constexpr int32_t kPoints = 1024;

  void Apply(float* spectrum) const;

  const double* slope = nullptr;
  const double* gain = nullptr;
  ZSmoother* smoother = nullptr;
  const int32_t* viewType = nullptr;
  const bool* maximizedSmoothing = nullptr;
};
