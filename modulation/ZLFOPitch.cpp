// The pitch mode's reading of its parameters and its detector's set-up.
#include "modulation/ZLFO.h"

// Builds a fresh copy for every detection, so a changed parameter counts from the next call. The
// integer parameters are read by Get, the continuous ones by their processing value, which
// DriveLinks can move.
ZPitchFollowerSettings ZLFO::PitchSettings() const {
  const ZLFOPitch& p = Pitch;
  ZPitchFollowerSettings s;
  s.fftExponent = p.FFTSize.Get();
  s.accuracy = p.Accuracy.Processing();
  s.threshold = p.Threshold.Processing();
  s.minRecognizedLog = p.MinFrequencyRec.Processing();
  s.maxRecognizedLog = p.MaxFrequencyRec.Processing();
  s.stabilization = p.Stabilization.Processing();
  s.speed = p.Speed.Processing();
  s.autoTune = p.AutoTuneEnable != 0;
  s.autoTuneSpeed = p.AutoTuneSpeed.Processing();
  s.autoTuneDepth = p.AutoTuneDepth.Processing();
  s.minLog = p.MinFrequency.Processing();
  s.maxLog = p.MaxFrequency.Processing();
  s.shiftOctaves = p.ShiftOctaves.Get();
  s.shiftSemitones = p.ShiftSemitones.Get();
  s.shiftCents = p.ShiftCents.Processing();
  return s;
}

// Only the first channel is analysed. Null channels become a null pointer with zero samples.
// ModulateDetection takes a negative result as no pitch and leaves the level unchanged.
double ZLFO::DetectPitch(const float* const* channels, int32_t samples, bool linear) {
  const float* first = channels != nullptr ? channels[0] : nullptr;
  return PitchFollower.Detect(PitchSettings(), first, first != nullptr ? samples : 0, linear);
}

void ZLFO::SetupPitchDetector(double rate) {
  PitchFollower.Setup(rate, Pitch.FFTSize.Get(), Pitch.Accuracy.Processing());
}
