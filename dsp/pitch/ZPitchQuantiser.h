// Pulls a detected pitch, as a fractional note number x (69 = A at 440 Hz,
// one unit a semitone), towards the nearest note b of a twelve-note scale,
// the way an automatic tuning corrects a voice. Once per block of n samples:
//
//   deviation = (deviation - (x - b)) e + (x - b),  e = exp(-n / smoothing)
//   output    = x - deviation * progress
//   progress  = min(progress + n / ((1 - speed)^4 rate + 1), 1)
//
// smoothing = (1 - depth)^4 rate samples. A new target note starts from no
// correction (progress and deviation 0) and fades it in as fast as speed
// says (1: at once). Depth 1 lands on the note; lower depths smooth the
// deviation, so slow drifts are removed and fast vibrato passes in part.
// Also known as the scale follower (UpdateCoefficients, Process).
//
// Process costs one exp per block; no allocation, no lock, no throw.
#pragma once

#include <array>
#include <cstdint>

class ZPitchQuantiser {
 public:
  static constexpr int32_t kClasses = 12;

  // Owner-written; UpdateCoefficients after each change.
  double speed = 0.5;  // 0 .. 1
  double depth = 0.5;  // 0 .. 1
  double rate = 0.0;   // Hz
  // Pitch classes allowed, index = note mod 12 (9: the A of note 69).
  std::array<bool, kClasses> enabled{true, true, true, true, true, true, true, true, true, true, true, true};

  // progressStep and smoothing from speed, depth and rate.
  void UpdateCoefficients();
  // The nearest allowed note to x (rounded, ties to even; among equal
  // distances the side x lies on first), or -1 when x rounds below 0, is
  // not a number or no class is enabled. May give a note below 0 for x near
  // 0, which Process takes for no note.
  int32_t NearestNote(double x) const;
  // One block of n samples with input note x; the result is Output(). With
  // no note the output is x itself and Note() -1. n below 0 counts as 0.
  void Process(double x, int32_t n);

  double Output() const { return output_; }
  double Input() const { return input_; }
  int32_t Note() const { return note_; }
  double Progress() const { return progress_; }
  double ProgressStep() const { return progressStep_; }
  double Smoothing() const { return smoothing_; }
  double Deviation() const { return deviation_; }

 private:
  int32_t note_ = -1;
  double input_ = -1.0;
  double output_ = -1.0;
  double progress_ = 0.0;
  double progressStep_ = 0.0;
  double deviation_ = 0.0;
  double smoothing_ = 0.0;
};
