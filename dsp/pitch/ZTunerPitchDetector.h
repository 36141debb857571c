// The monophonic analyser of a tuner view: the FFT pitch detector with a
// lock, tuned for a steady read-out (overlap 0.8, 0.1 s of confirmation,
// smoothing speed 0.75, gate 0.001, the median over 8 harmonics, 20 to
// 1000 Hz), and the note name and deviation of what it hears.
//
// Threads. The lock guards the analysis state: Setup (user-interface
// thread, allocates) and GetNote wait for it; the audio thread only tries
// it (TryFeed) and skips the block when it is held, so it never waits for
// the editor. Per fed block: the detector's frames (one FFT of N, the
// tracker's analysis and, below 5001 Hz, the autocorrelation's transforms
// of 2N per hop).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ZLock.h"
#include "core/ZString.h"
#include "dsp/pitch/ZFFTPitchDetector.h"

// The frame size for a wanted length a: P = the power of two at or above a
// (a itself below 3), P when |a - P| < |P / 2 - a|, else P / 2 (a tie takes
// the smaller). Shared by both tuner analysers.
int32_t TunerFrameSize(double wanted);

class ZTunerPitchDetector : public ZFFTPitchDetector {
 public:
  static constexpr int32_t kBaseFrameSize = 4096;

  ZTunerPitchDetector();

  // Under the lock: the frame size rint(rate base / 48000) by the tuner
  // rule, the tracker set up for it and the frames cleared. Below 1 Hz
  // nothing changes.
  void Setup(double sampleRate, int32_t baseFrameSize);
  using ZFFTPitchDetector::Setup;

  // Audio thread: feeds the block unless the lock is held elsewhere
  // (false: skipped). No allocation, no wait.
  bool TryFeed(const float* samples, int32_t count);
  // Feeds under a lock the caller already holds.
  void FeedLocked(const float* samples, int32_t count);

  // Under the lock: false while nothing is detected; else the frequency,
  // the deviation from the nearest note in semitones (-0.5 .. 0.5) and the
  // note's name ("A4" for 440 Hz against a reference of 440).
  bool GetNote(double& frequency, double& deviation, ZString& name);

  ZCriticalSection& Lock() { return lock_; }
  double ReferencePitch = 440.0;
  // Samples fed since construction (tests read it).
  int64_t SamplesFed() const { return fed_.load(std::memory_order_relaxed); }

 protected:
  // What GetNote reads under the lock: the tracker's pitch.
  virtual double DetectedFrequency() const { return Tracker().Pitch(); }

 private:
  ZCriticalSection lock_;
  std::atomic<int64_t> fed_{0};
};
