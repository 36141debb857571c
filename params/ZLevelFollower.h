// One level follower of a meter and the history ring it may keep.
//
// power is the squared level; it follows a peak at once and releases by the
// decay factor per sample. hold keeps a peak for holdLength samples (or
// until a larger one comes); maximum is the largest peak since the last
// reset. Construction values: decay exp(-1/256), hold length 256; a meter's
// Setup gives exp(-10 / rate) and 2 * rate.
//
// The levels and the ring's values and write index are shared between the
// audio thread and the editor (ZSharedValue.h); everything else changes only
// while the meter's busy flag is held.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

// One value per graph pixel, written at writeIndex, which then moves on.
struct ZHistoryRing {
  ZAlignedArray<float> values;
  int32_t writeIndex = 0;

  int32_t Length() const { return values.Count(); }
  // Writes v at the write index and moves it on; nothing without a length.
  // Audio thread; no allocation.
  void Write(float v);
  // Length 0, write index 0, buffer freed.
  void Release();
  // The new length n, each slot at the oldest end or at the end gets
  // `floor`. Static: the write index falls back to 0 when it leaves the
  // ring; the ring grows and shrinks at its end. Scrolling: the ring is
  // first turned so that the oldest value comes first (write index 0), then
  // grows and shrinks at the oldest end, so the newest values stay at the
  // end. Nothing when the length already is n. May allocate.
  void Resize(int32_t n, bool isStatic, float floor);
  // Turns the ring so that the value at the write index moves to p, which
  // becomes the write index; p beyond the length empties the ring.
  void MoveWriteIndexTo(int32_t p);
  // Every value = floor, write index 0.
  void Fill(float floor);
};

struct ZLevelFollower {
  static constexpr double kInitialDecay = 0.9961013694701175;  // exp(-1/256)
  static constexpr int32_t kInitialHoldLength = 256;

  double power = 0.0;
  double decay = kInitialDecay;
  double hold = 0.0;
  int32_t holdCounter = 0;
  int32_t holdLength = kInitialHoldLength;
  double maximum = 0.0;
  ZHistoryRing history;

  // The decay factor and hold length of a sample rate; a history already
  // written to is released.
  void SetUp(double decayFactor, int32_t holdSamples);
  // maximum = floor; power, hold and counter 0.
  void Reset(float floor);
};
