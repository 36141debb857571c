// The polyphonic analyser of a tuner view: checks up to eight strings of a
// chord at once. Per frame of N samples (overlap 0.875) the tracker's
// magnitudes and refined bin frequencies give the spectral peaks; each
// string slot with a target frequency F then looks for a peak near its
// partial d (d = 1 for slots 0 to 2, K = 8 for slots 3 to 7) whose other
// K - 1 harmonics are all present within 5 %, and takes the median of the
// K fundamental estimates as the frame's deviation in semitones. A value
// is shown once two successive frames agree within 0.1 semitone.
//
// Set-up (Setup, SetNote, UpdateNoteFrequencies) allocates and runs on the
// user-interface thread under the owner's lock (the tuner's pitch
// detector's); the owner feeds the analyser on the audio thread under the
// same lock, only tried. Per frame: one FFT of N, the tracker's analysis
// of N/2 bins (one angle each), the peak search, the smoothing (6 passes
// over N/2 bins) and the string search over at most 256 peak records.
// Nothing allocates per frame.
//
// Each slot's detected flag and shown deviation are atomics written by the
// feed and read by the view without a lock: a paint may mix two frames.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ZArray.h"
#include "dsp/pitch/ZPitchTracker.h"
#include "dsp/spectral/ZSpectralProcessor.h"

class ZStringTunerAnalyser : public ZSpectralProcessor {
 public:
  static constexpr int32_t kSlots = 8;
  static constexpr int32_t kHarmonics = 8;  // K
  static constexpr int32_t kMaxRecords = 256;
  static constexpr double kPeakThreshold = 0.003162277660168379;  // -50 dB
  static constexpr double kMinHarmonicLevel = 0.01;
  static constexpr double kHarmonicTolerance = 0.05;
  static constexpr double kSemitoneBelow = 0.943874313;
  static constexpr double kSemitoneAbove = 1.059463094;
  static constexpr double kFrameSeconds = 0.3413333333333333;  // 16384 at 48 kHz

  struct Slot {
    int32_t note = -1;            // MIDI note, -1 = empty
    double target = -1.0;         // Hz, -1 when empty
    std::atomic<uint8_t> detected{0};
    std::atomic<double> shown{0.0};  // semitones
    double lastRaw = 0.0;            // the previous frame's deviation
  };

  ZStringTunerAnalyser();

  // The frame size rint(0.3413 rate) by the tuner rule, the tracker set up
  // for it and the work arrays sized. Below 1 Hz ignored. Allocates.
  void Setup(double sampleRate);
  using ZSpectralProcessor::Setup;
  // Back to what the constructor leaves (the default notes, a reference
  // of 440 Hz, nothing fed or detected, not set up: fed samples are
  // counted and dropped until the next Setup), keeping the frame size, its
  // window and transforms and the work arrays: a following Setup at the
  // same rate allocates nothing and plans no transform. For an owner that
  // hands a used analyser to a new view (the editor's rebuild), with no
  // feed running (its lock held). Zeroes the work arrays (about 0.2 MB at
  // 48 kHz).
  void Restart();
  // target = ReferencePitch 2^((note - 69) / 12) for every slot in use.
  void UpdateNoteFrequencies();

  // Counts and feeds (the owner holds its lock).
  void FeedBlock(const float* samples, int32_t count);

  Slot& SlotAt(int32_t k) { return slots_[k]; }
  const Slot& SlotAt(int32_t k) const { return slots_[k]; }
  bool InUse(int32_t k) const { return slots_[k].note >= 0; }
  int32_t SlotsInUse() const;
  int32_t SlotsDetected() const;

  double ReferencePitch = 440.0;
  double SampleRate() const { return sampleRate_; }
  const ZPitchTracker& Tracker() const { return tracker_; }
  // The last frame's smoothed magnitudes (N/2 values); nothing displays
  // them.
  const float* Smoothed() const { return smoothed_.Data(); }
  int64_t SamplesFed() const { return fed_.load(std::memory_order_relaxed); }
  int64_t FramesProcessed() const { return frames_.load(std::memory_order_relaxed); }

  // One frame's analysis from its spectrum (N floats, Perm layout): the
  // whole of the per-frame work. Public for the benchmark.
  void ProcessFrame(const float* spectrum);

 protected:
  void OnSpectrum(int32_t size, float* spectrum) override;

 private:
  struct Record {
    double frequency;
    double level;
    bool used;
  };
  void ClearDetected();
  // The record nearest to s (used ones at double distance), searched up
  // to the first record above s; -1 without records.
  int32_t Nearest(double s) const;
  // The test of candidate c standing for partial d: its error, or a
  // negative value when it is not acceptable; `chosen` gets the record of
  // each harmonic 1..K (index k - 1).
  double TestCandidate(int32_t c, int32_t d, int32_t* chosen) const;

  Slot slots_[kSlots];
  double sampleRate_ = 0.0;
  ZPitchTracker tracker_;
  ZAlignedArray<int32_t> peaks_;
  ZAlignedArray<int32_t> bounds_;
  ZAlignedArray<float> smoothed_;
  Record records_[kMaxRecords];
  int32_t recordCount_ = 0;
  std::atomic<int64_t> fed_{0};
  std::atomic<int64_t> frames_{0};
};
