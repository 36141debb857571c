/*
 * Turns audio samples into a mapped pitch value and swaps the detector while audio runs. Detect
 * takes a waiting detector, compares its frame size and overlap with the settings, updates the
 * tracker, feeds the samples and maps the pitch, keeping the result for calls that find none. A
 * replacement travels in a circle: Request raises a serial, Service builds when that serial is
 * new, and TakeIncoming swaps the detectors. Setup comes first, because it stores the rate both
 * sides use.
 */
#include "modulation/ZPitchFollower.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPitchLn10 = 2.302585092994046;
constexpr double kPitchLog20 = 1.3010299956639813;
constexpr double kPitchLog20k = 4.301029995663981;
constexpr double kPitchChange = 1e-10;

// The negated test makes a NaN on either side count as different.
bool PitchDiffers(double a, double b) { return !(std::fabs(a - b) < kPitchChange); }

}  // namespace

ZPitchFollower::~ZPitchFollower() {
  delete incoming_.exchange(nullptr, std::memory_order_acquire);
  delete retired_.exchange(nullptr, std::memory_order_acquire);
}

// At 32000 Hz and exponent 12, e is 2731 and p 4096; 2731 lies 1365 below 4096 but 683 above 2048,
// so the size is 2048. A tie also takes the smaller size.
int32_t ZPitchFollower::FrameSizeFor(double rate, int32_t fftExponent) {
  const int32_t exponent = std::clamp(fftExponent, 8, 14);
  const double nominal = static_cast<double>(int32_t{1} << exponent);
  // Ties to even, as the default rounding mode does.
  const double e = std::nearbyint(rate * 2.0833333333333333e-05 * nominal);
  if (!(e >= static_cast<double>(kMinFrameSize))) return kMinFrameSize;
  double p = 1.0;
  while (p < e) p *= 2.0;
  const double size = std::fabs(e - p) < std::fabs(p * 0.5 - e) ? p : p * 0.5;
  return std::max(static_cast<int32_t>(size), kMinFrameSize);
}

double ZPitchFollower::OverlapFor(double accuracy) {
  const double a = 1.0 - accuracy;
  return 0.995 - 0.295 * a * a;
}

// With 20 Hz to 20 kHz, 440 Hz gives about -0.105 on the logarithmic scale and 0.0211 on the
// linear one. The linear form gives 0.0001 at the low end and falls to 0 below it; the max keeps
// its divisor above zero.
double ZPitchFollower::Map(double g, double lo, double hi, bool linear) {
  if (hi <= lo + kPitchChange) {
    lo = kPitchLog20;
    hi = kPitchLog20k;
  }
  if (linear) {
    const double a = std::exp(lo * kPitchLn10);
    const double b = std::exp(hi * kPitchLn10);
    const double r = static_cast<double>(0.0001f) +
                     static_cast<double>(0.9999f) * (g - a) / (std::max(a + 0.00001, b) - a);
    return std::clamp(r, 0.0, 1.0);
  }
  return 2.0 * std::clamp((std::log10(g) - lo) / (hi - lo), 0.0, 1.0) - 1.0;
}

std::unique_ptr<ZFFTPitchDetector> ZPitchFollower::Build(double rate, int32_t size, double overlap) {
  auto detector = std::make_unique<ZFFTPitchDetector>();
  // With the size still 0 the overlap is only stored; one set-up then
  // sizes the frames and the tracker together.
  detector->SetOverlap(overlap);
  detector->SetSampleRate(rate);
  detector->SetSize(size);
  detector->Setup();
  return detector;
}

void ZPitchFollower::Setup(double rate, int32_t fftExponent, double accuracy) {
  delete incoming_.exchange(nullptr, std::memory_order_acquire);
  delete retired_.exchange(nullptr, std::memory_order_acquire);
  // Marks earlier wishes as served, so the next Service does not build one made before this
  // set-up.
  servedSerial_ = wishSerial_.load(std::memory_order_acquire);
  rate_ = rate;
  lastResult_ = 0.0;
  quantiser_.rate = rate;
  quantiser_.UpdateCoefficients();
  if (!(rate >= 1.0)) {
    detector_.reset();
    requestedSize_ = 0;
    return;
  }
  requestedSize_ = FrameSizeFor(rate, fftExponent);
  requestedOverlap_ = OverlapFor(accuracy);
  detector_ = Build(rate, requestedSize_, requestedOverlap_);
}

void ZPitchFollower::Service() {
  delete retired_.exchange(nullptr, std::memory_order_acquire);
  // Acquire pairs with the release in Request: the size and overlap read below are at least as new
  // as this serial. A wish arriving in between raises it again, and the next tick rebuilds.
  const uint32_t serial = wishSerial_.load(std::memory_order_acquire);
  if (serial == servedSerial_) return;
  servedSerial_ = serial;
  const int32_t size = wantedSize_.load(std::memory_order_relaxed);
  const double overlap = wantedOverlap_.load(std::memory_order_relaxed);
  ZFFTPitchDetector* fresh = Build(rate_, size, overlap).release();
  // A detector the audio thread has not taken yet is out of date.
  delete incoming_.exchange(fresh, std::memory_order_acq_rel);
}

// Only while the previous replaced detector has been collected, so the
// hand-back slot is always free when it is written.
void ZPitchFollower::TakeIncoming() {
  if (retired_.load(std::memory_order_acquire) != nullptr) return;
  ZFFTPitchDetector* fresh = incoming_.exchange(nullptr, std::memory_order_acq_rel);
  if (fresh == nullptr) return;
  // release() leaves detector_ empty, so the reset below deletes nothing on the audio thread.
  retired_.store(detector_.release(), std::memory_order_release);
  detector_.reset(fresh);
}

void ZPitchFollower::Request(int32_t size, double overlap) {
  if (size == requestedSize_ && !PitchDiffers(overlap, requestedOverlap_)) return;
  requestedSize_ = size;
  requestedOverlap_ = overlap;
  wantedSize_.store(size, std::memory_order_relaxed);
  wantedOverlap_.store(overlap, std::memory_order_relaxed);
  wishSerial_.fetch_add(1, std::memory_order_release);
}

// Runs on every Detect because a newly taken detector brings its own tracker; the comparisons
// limit recomputing to values that differ.
void ZPitchFollower::ApplySettings(const ZPitchFollowerSettings& s) {
  ZPitchTracker& tracker = detector_->Tracker();
  tracker.gate = s.threshold * s.threshold;
  const double minHz = std::exp(s.minRecognizedLog * kPitchLn10);
  const double maxHz = std::exp(s.maxRecognizedLog * kPitchLn10);
  if (minHz != tracker.minFrequency || maxHz != tracker.maxFrequency) {
    tracker.minFrequency = minHz;
    tracker.maxFrequency = maxHz;
    tracker.UpdateBinRange();
  }
  if (PitchDiffers(s.stabilization, tracker.averagingTime)) {
    tracker.averagingTime = s.stabilization;
    tracker.SetAveragingFrames();
  }
  if (PitchDiffers(s.speed, tracker.speed)) {
    tracker.speed = s.speed;
    tracker.UpdateSmoothing();
  }
}

double ZPitchFollower::Detect(const ZPitchFollowerSettings& s, const float* samples, int32_t count, bool linear) {
  TakeIncoming();
  if (!detector_) return lastResult_;
  const int32_t size = FrameSizeFor(rate_, s.fftExponent);
  const double overlap = OverlapFor(s.accuracy);
  // Compares with the detector in use, so one that arrives for an outdated wish leads to a new
  // wish.
  if (size != detector_->Size() || PitchDiffers(overlap, detector_->Overlap())) Request(size, overlap);
  ApplySettings(s);
  if (count > 0) detector_->Feed(samples, count);

  double f = detector_->Tracker().Pitch();
  // Also true for NaN; the quantiser does not advance on such calls.
  if (!(f >= 20.0)) return lastResult_;
  if (s.autoTune) {
    if (PitchDiffers(s.autoTuneDepth, quantiser_.depth) || PitchDiffers(s.autoTuneSpeed, quantiser_.speed)) {
      quantiser_.depth = s.autoTuneDepth;
      quantiser_.speed = s.autoTuneSpeed;
      quantiser_.UpdateCoefficients();
    }
    // Converts Hz to a note number, 440 Hz being 69; the next line reverses it, as 69 / 12 - 5.75
    // is 0.
    quantiser_.Process(std::log(f * 0.0022727272727272726) * 17.31234049066756 + 69.0, count);
    f = 440.0 * std::exp2(quantiser_.Output() / 12.0 - 5.75);
  }
  // Sums the shifts in octaves: 7 semitones alone multiply f by about 1.498.
  const double g = f * std::exp((s.shiftCents * 0.0008333333333333334 + s.shiftOctaves +
                                 s.shiftSemitones * 0.08333333333333333) *
                                0.6931471805599453);
  lastResult_ = Map(g, s.minLog, s.maxLog, linear);
  return lastResult_;
}
