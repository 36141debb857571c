// The pitch follower of a modulator: feeds its analysed audio into an FFT
// pitch detector, optionally pulls the detected pitch to the nearest note
// (auto-tune), shifts it and maps it between two frequencies, either onto
// -1..1 on a logarithmic scale (pitch mode) or onto 0.0001..1 linearly (the
// level detection's pitch blend).
//
// The detector's frames are sized for the rate so that their duration
// matches the nominal size at 48 kHz, rounded to a power of two:
//   e = round(rate N / 48000), P = the power of two at or above e,
//   F = P when e is nearer to P than to P / 2, else P / 2, at least 256.
// Its overlap follows the accuracy: 0.995 - 0.295 (1 - accuracy)^2.
//
// Threads and allocation. Setup (the modulator's set-up, while the plug-in
// does not process) builds the detector directly. Detect runs on the audio
// thread and never builds one: when the wanted frame size or overlap
// differs from the current detector's, it records the wish and keeps
// feeding the current detector. Service, on the framework tick, builds a
// detector for the wish and publishes it with one atomic exchange; the next
// Detect takes it at its start and hands the replaced one back, which the
// following Service deletes. So the audio thread neither allocates nor
// frees nor waits, and at most one detector is in flight each way. Setup
// and Service never overlap: the adapters' entry points and the tick both
// run under the framework's user-interface lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "dsp/pitch/ZFFTPitchDetector.h"
#include "dsp/pitch/ZPitchQuantiser.h"

// The values of the pitch mode's parameters for one call, read once per
// block by the modulator.
struct ZPitchFollowerSettings {
  int32_t fftExponent = 12;          // nominal frame size 2^fftExponent at 48 kHz
  double accuracy = 0.5;             // 0..1, sets the overlap
  double threshold = 0.0;            // linear amplitude; its square gates the tracker
  double minRecognizedLog = 1.69897; // log10 Hz
  double maxRecognizedLog = 3.0;
  double stabilization = 0.01;       // seconds
  double speed = 0.75;               // 0..1
  bool autoTune = false;
  double autoTuneSpeed = 0.5;
  double autoTuneDepth = 0.5;
  double minLog = 1.3010299956639813;  // mapping range, log10 Hz
  double maxLog = 4.301029995663981;
  int32_t shiftOctaves = 0;
  int32_t shiftSemitones = 0;
  double shiftCents = 0.0;
};

class ZPitchFollower {
 public:
  static constexpr int32_t kMinFrameSize = 256;

  ZPitchFollower() = default;
  ~ZPitchFollower();
  ZPitchFollower(const ZPitchFollower&) = delete;
  ZPitchFollower& operator=(const ZPitchFollower&) = delete;

  // The frame size for a rate and nominal exponent (the rule above).
  static int32_t FrameSizeFor(double rate, int32_t fftExponent);
  static double OverlapFor(double accuracy);
  // The shifted pitch g mapped onto the range lo..hi (log10 Hz); hi at or
  // below lo maps over 20 Hz..20 kHz.
  static double Map(double g, double lo, double hi, bool linear);

  // Builds the detector for the rate and settings and forgets the last
  // result and any detector in flight. Rates below 1 leave no detector (no
  // pitch is ever reported). Allocates; not while Detect can run.
  void Setup(double rate, int32_t fftExponent, double accuracy);

  // Feeds count samples of the first analysed channel and returns the
  // mapped pitch, or the last result (initially 0) while no pitch is
  // recognized. Audio thread: no allocation, no lock, no throw; per call
  // the copy into the frame, per completed frame one analysis (see
  // ZFFTPitchDetector), with auto-tune one exp.
  double Detect(const ZPitchFollowerSettings& settings, const float* samples, int32_t count, bool linear);

  // The framework tick: deletes the detector Detect handed back and builds
  // the one it wished for. Allocates; never on the audio thread.
  void Service();

  // The detector in use (audio thread, or while nothing processes).
  const ZFFTPitchDetector* Detector() const { return detector_.get(); }
  double LastResult() const { return lastResult_; }
  // The detected pitch before auto-tune and shift, below 20 for none.
  double Pitch() const { return detector_ ? detector_->Tracker().Pitch() : -1.0; }

 private:
  static std::unique_ptr<ZFFTPitchDetector> Build(double rate, int32_t size, double overlap);
  void TakeIncoming();
  void Request(int32_t size, double overlap);
  void ApplySettings(const ZPitchFollowerSettings& settings);

  double rate_ = 0.0;
  std::unique_ptr<ZFFTPitchDetector> detector_;
  ZPitchQuantiser quantiser_;
  double lastResult_ = 0.0;
  // The audio thread's last wish, so that a wish is recorded once.
  int32_t requestedSize_ = 0;
  double requestedOverlap_ = -1.0;

  // Between the audio thread and the tick.
  std::atomic<int32_t> wantedSize_{0};
  std::atomic<double> wantedOverlap_{0.0};
  std::atomic<uint32_t> wishSerial_{0};
  uint32_t servedSerial_ = 0;  // tick only
  std::atomic<ZFFTPitchDetector*> incoming_{nullptr};
  std::atomic<ZFFTPitchDetector*> retired_{nullptr};
};
