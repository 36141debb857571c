#include "plugin/ZScratchBufferSet.h"

#include <cstdlib>
#include <cstring>
#include <new>

ZScratchBufferSet::~ZScratchBufferSet() {
  for (auto& list : lists_)
    for (Buffer& buffer : list) std::free(buffer.data);
}

float* ZScratchBufferSet::Acquire(int32_t list, int32_t index, int32_t samples) {
  std::vector<Buffer>& buffers = lists_[list];
  if (static_cast<int32_t>(buffers.size()) <= index) buffers.resize(static_cast<size_t>(index) + 1);
  Buffer& buffer = buffers[static_cast<size_t>(index)];
  if (buffer.samples < samples) {
    const size_t bytes = (static_cast<size_t>(samples) * sizeof(float) + 31) & ~static_cast<size_t>(31);
    void* data = std::aligned_alloc(32, bytes);
    if (data == nullptr) throw std::bad_alloc();
    std::memset(data, 0, bytes);
    std::free(buffer.data);
    buffer.data = static_cast<float*>(data);
    buffer.samples = samples;
  }
  return buffer.data;
}
