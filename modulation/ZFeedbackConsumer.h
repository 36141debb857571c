// What follows an entry of the plug-in tree's shared feedback table (a
// modulator that takes a module's fed-back output as its input signal).
// The plug-in it registered with hands it the entry at the end of each of
// its blocks that the entry was written in, then resets the entry.
#pragma once

#include <cstdint>

class ZFeedbackConsumer {
 public:
  // Audio thread, inside the plug-in's block: the entry's arrays (one per
  // channel) as last written, for `samples` samples. Must not allocate,
  // wait or throw.
  virtual void ConsumeFeedback(const float* const* channels, int32_t channelCount, int32_t samples) = 0;

 protected:
  ~ZFeedbackConsumer() = default;
};
