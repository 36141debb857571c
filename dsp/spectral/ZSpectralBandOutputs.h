// The band signals of the spectral crossover's last block: bands x channels
// blocks of one length, with a pointer table [band * stride + channel]
// (entries for channels from `channels` to stride - 1 are null).
#pragma once

#include <cstdint>

#include "core/ZArray.h"

class ZSpectralBandOutputs {
 public:
  ZSpectralBandOutputs() = default;
  ZSpectralBandOutputs(const ZSpectralBandOutputs&) = delete;
  ZSpectralBandOutputs& operator=(const ZSpectralBandOutputs&) = delete;

  // Lays out the blocks for a shape and a block length. Nothing when the
  // shape and length are as before; the storage is reallocated only when
  // the block count changes or the length exceeds the allocated length
  // (so preparing once for the longest block makes every later block
  // allocation-free), otherwise only the table is rebuilt.
  void Prepare(int32_t bands, int32_t channels, int32_t stride, int32_t length);

  // The table, bands * stride entries; null while it is empty.
  float* const* Table() const { return table_.Data(); }
  const float* Block(int32_t band, int32_t channel) const { return table_[band * stride_ + channel]; }
  int32_t Bands() const { return bandCount_; }
  int32_t Channels() const { return channelCount_; }
  int32_t Length() const { return blockLength_; }
  int32_t AllocatedLength() const { return allocatedLength_; }
  const float* Storage() const { return storage_.Data(); }

 private:
  ZAlignedArray<float> storage_;
  ZArray<float*, 8> table_;
  int32_t totalBlocks_ = 0;
  int32_t blockLength_ = 0;
  int32_t bandCount_ = 0;
  int32_t channelCount_ = 0;
  int32_t allocatedLength_ = 0;
  int32_t stride_ = 0;
};
