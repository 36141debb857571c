// Cuts the blocks of several channels, grouped in channel sets, into frames
// of a fixed size that overlap by `keep` samples, whatever the host's block
// size, and hands every full frame to the owner through two hooks:
//
//   OnFrame(context, newStart, newCount)  the frame is complete; its samples
//                                         from newStart on are new since the
//                                         previous frame (newCount of them)
//   OnFrameDone(context)                  after OnFrame, before the last
//                                         keep samples move to the front
//
// After Setup or Reset the first frame completes after frameSize samples
// (newStart 0), every later one after frameSize - keep more (newStart keep).
// Set s, channel c reads its samples from inputs[s * inputStride + c].
//
// Setup sizes the frame buffers (allocates: configuration only). Feed runs on
// the audio thread: it allocates nothing, takes no lock and raises nothing;
// per sample and channel one copy, per frame a move of keep samples a
// channel and the two hooks. One thread at a time.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

class ZFrameAccumulator {
 public:
  ZFrameAccumulator() = default;
  virtual ~ZFrameAccumulator() = default;
  ZFrameAccumulator(const ZFrameAccumulator&) = delete;
  ZFrameAccumulator& operator=(const ZFrameAccumulator&) = delete;

  // The frame layout. Negative counts and strides count as 0; frameSize 0
  // switches the accumulator off; keep is held within 0 .. frameSize - 1.
  // Discards a partial frame and zeroes the buffers.
  void Setup(int32_t setCount, int32_t channelsPerSet, int32_t inputStride, int32_t frameSize, int32_t keep);
  // Discards a partial frame: the next frame starts empty (newStart 0).
  void Reset();
  // Appends count samples of every channel of every set. Nothing while
  // frameSize is 0 or for count <= 0.
  void Feed(const float* const* inputs, int32_t count);

  void SetContext(void* context) { context_ = context; }
  void* Context() const { return context_; }

  int32_t FrameSize() const { return frameSize_; }
  int32_t Keep() const { return keep_; }
  int32_t Fill() const { return fill_; }
  int32_t NewStart() const { return newStart_; }
  int32_t SetCount() const { return setCount_; }
  int32_t ChannelsPerSet() const { return channelsPerSet_; }
  // The frame buffer of set s, channel c: frameSize floats, 32-byte aligned
  // when frameSize is a multiple of 8.
  const float* Frame(int32_t set, int32_t channel) const {
    return frames_.Data() + (static_cast<int64_t>(set) * channelsPerSet_ + channel) * frameSize_;
  }

 protected:
  // The owner's hooks; nothing in the base.
  virtual void OnFrame(void* context, int32_t newStart, int32_t newCount);
  virtual void OnFrameDone(void* context);

 private:
  float* Buffer(int32_t set, int32_t channel) {
    return frames_.Data() + (static_cast<int64_t>(set) * channelsPerSet_ + channel) * frameSize_;
  }

  ZAlignedArray<float> frames_;  // set-major, then channel, frameSize each
  void* context_ = nullptr;
  int32_t frameSize_ = 0;
  int32_t fill_ = 0;
  int32_t newStart_ = 0;
  int32_t channelsPerSet_ = 0;
  int32_t setCount_ = 0;
  int32_t inputStride_ = 0;
  int32_t keep_ = 0;
};

// The samples of a 10 ms span at a sample rate: ceil(rate * 0.01) (441 at
// 44100 Hz, 480 at 48000 Hz); 0 for a rate that is not positive, NaN or
// beyond any int32 count.
int32_t SamplesPer10ms(double sampleRate);
