#include "dsp/spectral/ZSpectralBandOutputs.h"

#include <algorithm>

void ZSpectralBandOutputs::Prepare(int32_t bands, int32_t channels, int32_t stride, int32_t length) {
  bands = std::max(bands, 0);
  channels = std::max(channels, 0);
  stride = std::max(stride, channels);
  length = std::max(length, 0);
  const int32_t total = bands * channels;
  // The stride is compared too: a table laid out for another stride would
  // be indexed past its end.
  if (total == totalBlocks_ && length == blockLength_ && bands == bandCount_ && channels == channelCount_ &&
      stride == stride_) {
    return;
  }
  if (total != totalBlocks_ || allocatedLength_ < length) {
    storage_.SetCount(total * length);
    allocatedLength_ = total > 0 ? length : 0;
  }
  table_.SetCount(bands * stride);
  std::fill(table_.begin(), table_.end(), nullptr);
  for (int32_t b = 0; b < bands; ++b) {
    for (int32_t c = 0; c < channels; ++c) table_[b * stride + c] = storage_.Data() + static_cast<int64_t>(b * channels + c) * length;
  }
  totalBlocks_ = total;
  blockLength_ = length;
  bandCount_ = bands;
  channelCount_ = channels;
  stride_ = stride;
}
