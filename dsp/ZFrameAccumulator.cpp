/*
 * Collects multichannel blocks of varying length into fixed-size overlapping frames. Feed copies
 * into the buffers Setup laid out, calls both hooks when they fill, then carries the last keep_
 * samples to the front as the start of the next frame.
 */
#include "dsp/ZFrameAccumulator.h"

#include <algorithm>
#include <cmath>

#include "platform/vector/ZVectorCopy.h"

void ZFrameAccumulator::Setup(int32_t setCount, int32_t channelsPerSet, int32_t inputStride, int32_t frameSize,
                              int32_t keep) {
  setCount_ = std::max(setCount, 0);
  channelsPerSet_ = std::max(channelsPerSet, 0);
  inputStride_ = std::max(inputStride, 0);
  frameSize_ = std::max(frameSize, 0);
  keep_ = std::clamp(keep, 0, std::max(frameSize_ - 1, 0));
  const int64_t total = static_cast<int64_t>(setCount_) * channelsPerSet_ * frameSize_;
  frames_.SetCount(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
  if (total > INT32_MAX) frameSize_ = 0;  // a layout no array can hold stays off
  zvec::Zero(frames_.Data(), frames_.Count());
  Reset();
}

void ZFrameAccumulator::Reset() {
  fill_ = 0;
  newStart_ = 0;
}

void ZFrameAccumulator::Feed(const float* const* inputs, int32_t count) {
  const int32_t size = frameSize_;
  if (size == 0 || count <= 0) return;
  int32_t consumed = 0;
  while (consumed < count) {
    // Takes what the frame still lacks or what the block still holds, whichever is less. With size
    // 480, keep 120 and a block of 1000, it copies 480, 360 and 160 samples, completing two frames
    // and leaving fill_ at 280.
    const int32_t n = std::min(size - fill_, count - consumed);
    for (int32_t s = 0; s < setCount_; ++s) {
      for (int32_t c = 0; c < channelsPerSet_; ++c) {
        zvec::Copy(inputs[s * inputStride_ + c] + consumed, Buffer(s, c) + fill_, n);
      }
    }
    fill_ += n;
    consumed += n;
    if (fill_ == size) {
      OnFrame(context_, newStart_, size - newStart_);
      OnFrameDone(context_);
      for (int32_t s = 0; s < setCount_; ++s) {
        for (int32_t c = 0; c < channelsPerSet_; ++c) {
          float* frame = Buffer(s, c);
          // Source and destination overlap when keep_ exceeds half the frame, so this has to be a
          // move and not a copy.
          zvec::Move(frame + (size - keep_), frame, keep_);
        }
      }
      fill_ = newStart_ = keep_;
    }
  }
}

void ZFrameAccumulator::OnFrame(void*, int32_t, int32_t) {}
void ZFrameAccumulator::OnFrameDone(void*) {}

int32_t SamplesPer10ms(double sampleRate) {
  const double samples = std::ceil(sampleRate * 0.01);
  // NaN and rates beyond any integer count land on 0 rather than overflow.
  if (!(samples > 0.0) || samples > static_cast<double>(INT32_MAX)) return 0;
  return static_cast<int32_t>(samples);
}
