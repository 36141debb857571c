// Copies the samples a processor module is fed, whatever the host's block
// size, into blocks of one fixed size and hands every full block to the
// owner (OnBlock), in order. The frame accumulator with one channel set and
// no overlap does the cutting; this class adds the feed a module makes
// (channel pointers, sample count, channel count) and the block hook.
//
// The channel count is fixed at Setup. A feed with fewer channels (or a null
// pointer among them) fills the missing channels with silence; channels
// beyond the set-up count are not read.
//
// Setup allocates (configuration only). Feed runs on the audio thread: no
// allocation, no lock, nothing raised; one copy per sample and channel, one
// OnBlock per full block. One thread at a time.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/ZFrameAccumulator.h"

class ZBlockCollector : private ZFrameAccumulator {
 public:
  ZBlockCollector() = default;
  ~ZBlockCollector() override = default;

  // Blocks of blockSize samples of `channels` channels. Negative counts
  // count as 0; a block size of 0 switches the collector off. Discards a
  // partial block.
  void Setup(int32_t channels, int32_t blockSize);
  // Discards a partial block: the next block starts empty.
  void Reset() { ZFrameAccumulator::Reset(); }
  // Appends count samples of channelCount channels. Nothing while the
  // collector is off, for count <= 0 or for channelCount <= 0.
  void Feed(const float* const* channels, int32_t count, int32_t channelCount);

  int32_t BlockSize() const { return FrameSize(); }
  int32_t Channels() const { return ChannelsPerSet(); }
  // Samples in the block being collected (0 .. BlockSize() - 1 between feeds).
  int32_t Fill() const { return ZFrameAccumulator::Fill(); }
  // The block buffer of channel c: BlockSize() floats, their first Fill()
  // collected.
  const float* Block(int32_t channel) const { return Frame(0, channel); }

 protected:
  // A full block: channelCount pointers of blockSize samples each, valid
  // until the call returns. Nothing in the base. Audio thread.
  virtual void OnBlock(const float* const* channels, int32_t channelCount, int32_t blockSize);

 private:
  void OnFrame(void* context, int32_t newStart, int32_t newCount) override;

  ZArray<const float*> inputs_;   // one feed's channel pointers, silence for the missing
  ZArray<const float*> blocks_;   // the block buffers handed to OnBlock
  ZAlignedArray<float> silence_;  // BlockSize() zeros
};
