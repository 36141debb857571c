#include "dsp/ZBlockCollector.h"

#include <algorithm>

#include "platform/vector/ZVectorCopy.h"

void ZBlockCollector::Setup(int32_t channels, int32_t blockSize) {
  channels = std::max(channels, 0);
  // Blocks without channels would carry nothing: such a collector is off.
  blockSize = channels > 0 ? std::max(blockSize, 0) : 0;
  ZFrameAccumulator::Setup(1, channels, channels, blockSize, 0);
  // A layout the accumulator refused is off: no pointers to keep.
  const int32_t kept = FrameSize() > 0 ? channels : 0;
  inputs_.SetCount(kept);
  blocks_.SetCount(kept);
  for (int32_t c = 0; c < kept; ++c) blocks_[c] = Frame(0, c);
  silence_.SetCount(FrameSize());
  zvec::Zero(silence_.Data(), silence_.Count());
}

void ZBlockCollector::Feed(const float* const* channels, int32_t count, int32_t channelCount) {
  const int32_t size = FrameSize();
  const int32_t own = ChannelsPerSet();
  if (size == 0 || count <= 0 || channelCount <= 0 || channels == nullptr) return;
  bool complete = channelCount >= own;
  for (int32_t c = 0; complete && c < own; ++c) complete = channels[c] != nullptr;
  if (complete) {
    ZFrameAccumulator::Feed(channels, count);
    return;
  }
  // Pieces of at most one block, so the silence buffer covers every
  // missing channel's piece.
  for (int32_t done = 0; done < count;) {
    const int32_t n = std::min(size, count - done);
    for (int32_t c = 0; c < own; ++c) {
      const float* in = c < channelCount ? channels[c] : nullptr;
      inputs_[c] = in != nullptr ? in + done : silence_.Data();
    }
    ZFrameAccumulator::Feed(inputs_.Data(), n);
    done += n;
  }
}

void ZBlockCollector::OnBlock(const float* const*, int32_t, int32_t) {}

void ZBlockCollector::OnFrame(void*, int32_t, int32_t) { OnBlock(blocks_.Data(), blocks_.Count(), FrameSize()); }
