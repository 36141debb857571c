#include "dsp/pitch/ZFFTPitchDetector.h"

namespace {
// A bin the autocorrelation points at above this frequency (as the previous
// frame measured it) is not trusted: the climb there would follow an
// overtone.
constexpr double kTrustedHintHz = 500.0;
}  // namespace

ZFFTPitchDetector::ZFFTPitchDetector() { SetOverlap(kInitialOverlap); }

void ZFFTPitchDetector::Setup() {
  ZSpectralProcessor::Setup();
  if (!(sampleRate_ >= 1.0)) return;
  tracker_.Setup(Overlap(), sampleRate_, Size());
  Reset();
}

void ZFFTPitchDetector::OnFrame(int32_t size, const float* frame) {
  // Frames the tracker was not set up for (no rate yet) are not analysed.
  if (size != tracker_.Size()) return;
  tracker_.useAutocorrelation = tracker_.maxFrequency < kAutocorrelationLimitHz;
  if (!tracker_.useAutocorrelation) return;
  const int32_t lag = tracker_.FindPeriod(size, frame);
  const int32_t hint = tracker_.PeakHint();
  if (hint >= 1 && hint < size / 2 && tracker_.Frequencies()[hint] >= kTrustedHintHz) {
    tracker_.useAutocorrelation = false;
    tracker_.DropPeakHint();
  } else {
    tracker_.useAutocorrelation = lag > 0;
  }
}

void ZFFTPitchDetector::OnSpectrum(int32_t size, float* spectrum) {
  if (size != tracker_.Size()) return;
  const int32_t upper = tracker_.harmonics < 2 ? tracker_.MaxBin() : size / 2;
  tracker_.AnalyzeSpectrum(spectrum, tracker_.MinBin(), upper);
  tracker_.Estimate();
}
