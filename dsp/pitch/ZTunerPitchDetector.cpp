/*
 * Adds a lock, tuner settings and note naming to the FFT pitch detector, and rounds a wanted
 * length to a power-of-two frame size. Setup, TryFeed and GetNote take the same lock; FeedLocked
 * takes none, so its caller must hold it.
 */
#include "dsp/pitch/ZTunerPitchDetector.h"

#include <cmath>

#include "core/ZFormatter.h"

int32_t TunerFrameSize(double wanted) {
  const double a = std::nearbyint(wanted);
  if (!(a >= 1.0)) return 0;
  double p = a;
  if (a >= 3.0) {
    p = 1.0;
    while (p < a) p *= 2.0;
  }
  // 3763 lies 333 from 4096 and 1715 from 2048, so the result is 4096; 2500 is nearer to 2048 and
  // gives that.
  return static_cast<int32_t>(std::fabs(a - p) < std::fabs(p / 2.0 - a) ? p : p / 2.0);
}

ZTunerPitchDetector::ZTunerPitchDetector() {
  SetOverlap(0.8);
  ZPitchTracker& tracker = Tracker();
  tracker.averagingTime = 0.1;
  tracker.speed = 0.75;
  tracker.gate = 0.001;
  tracker.harmonics = 8;
}

void ZTunerPitchDetector::Setup(double sampleRate, int32_t baseFrameSize) {
  ZLockRefGuard guard(lock_);
  if (!(sampleRate >= 1.0)) return;
  SetSize(TunerFrameSize(sampleRate * baseFrameSize / 48000.0));
  SetSampleRate(sampleRate);
  ZFFTPitchDetector::Setup();
}

bool ZTunerPitchDetector::TryFeed(const float* samples, int32_t count) {
  ZTryLockGuard guard(lock_);
  if (!guard.Held()) return false;
  FeedLocked(samples, count);
  return true;
}

void ZTunerPitchDetector::FeedLocked(const float* samples, int32_t count) {
  Feed(samples, count);
  fed_.fetch_add(count, std::memory_order_relaxed);
}

bool ZTunerPitchDetector::GetNote(double& frequency, double& deviation, ZString& name) {
  double f;
  {
    // Held only while the frequency is read, so that working out the name does not make TryFeed
    // skip blocks.
    ZLockRefGuard guard(lock_);
    f = DetectedFrequency();
  }
  if (!(f > 0.0)) return false;
  static const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  // The offset is note 69 plus 100 octaves, which keeps low notes positive. 440 Hz gives 1269:
  // remainder 9 is A, and 1269 / 12 - 101 = 4 is the octave.
  const double b = 12.0 * std::log2(f / ReferencePitch) + 1269.0;
  // A reference of 0 or below names no note.
  if (!std::isfinite(b) || b < 0.0 || b > 1e6) return false;
  const double c = std::nearbyint(b);
  frequency = f;
  deviation = b - c;
  const auto note = static_cast<int32_t>(c);
  ZFormatter text(ZString("{0}{1}"));
  text.AddString(ZString(kNames[((note % 12) + 12) % 12])).AddInteger(note / 12 - 101);
  name = text.Result();
  return true;
}
