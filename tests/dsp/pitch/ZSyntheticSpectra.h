// Shared helper of the pitch tests: a stream of Perm spectra whose bins
// carry chosen magnitudes and instantaneous frequencies, as a phase vocoder
// reads them. Each bin's phase advances per frame by 2 pi f H / rate (f its
// frequency, H the tracker's hop), so the tracker measures f exactly; bins
// not named in a frame are silent.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/pitch/ZPitchTracker.h"

namespace pitchtest {

struct ZBinTone {
  int32_t bin;
  float magnitude;
  double frequencyHz;  // 0: the bin's own centre, bin * rate / N
};

class ZSyntheticSpectra {
 public:
  explicit ZSyntheticSpectra(const ZPitchTracker& t)
      : n_(t.Size()),
        hop_(t.Size() - t.OverlapSamples()),
        rate_(t.Rate()),
        phases_(static_cast<size_t>(t.Size() / 2), 0.0) {}

  // The next frame's spectrum (N floats).
  std::vector<float> Next(const std::vector<ZBinTone>& tones) {
    std::vector<float> s(static_cast<size_t>(n_), 0.0f);
    for (const ZBinTone& tone : tones) {
      const double f = tone.frequencyHz > 0.0 ? tone.frequencyHz : tone.bin * rate_ / n_;
      double& phase = phases_[static_cast<size_t>(tone.bin)];
      phase = std::remainder(phase + 2.0 * M_PI * f * hop_ / rate_, 2.0 * M_PI);
      s[static_cast<size_t>(2 * tone.bin)] = tone.magnitude * static_cast<float>(std::cos(phase));
      s[static_cast<size_t>(2 * tone.bin + 1)] = tone.magnitude * static_cast<float>(std::sin(phase));
    }
    return s;
  }

  // Analyses `frames` frames of the same tones into t (all bins).
  void Feed(ZPitchTracker& t, const std::vector<ZBinTone>& tones, int32_t frames = 1) {
    for (int32_t i = 0; i < frames; ++i) {
      const std::vector<float> s = Next(tones);
      t.AnalyzeSpectrum(s.data(), 0, n_ / 2);
    }
  }

 private:
  int32_t n_;
  int32_t hop_;
  double rate_;
  std::vector<double> phases_;
};

}  // namespace pitchtest
