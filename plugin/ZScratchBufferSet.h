// Fifteen lists of 32-byte aligned sample buffers that processing code
// borrows for intermediate results; created on demand and owned by the
// plug-in's description. Acquire grows a list (not on the audio thread);
// the destructor frees every buffer.
#pragma once

#include <cstdint>
#include <vector>

class ZScratchBufferSet {
 public:
  static constexpr int32_t kListCount = 15;

  ZScratchBufferSet() = default;
  ZScratchBufferSet(const ZScratchBufferSet&) = delete;
  ZScratchBufferSet& operator=(const ZScratchBufferSet&) = delete;
  ~ZScratchBufferSet();

  // Buffer `index` of list `list` with room for at least `samples` floats,
  // zeroed when it is new or grown.
  float* Acquire(int32_t list, int32_t index, int32_t samples);
  int32_t BufferCount(int32_t list) const { return static_cast<int32_t>(lists_[list].size()); }

 private:
  struct Buffer {
    float* data = nullptr;
    int32_t samples = 0;
  };
  std::vector<Buffer> lists_[kListCount];
};
