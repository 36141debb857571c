/*
 * Hands out zeroed, aligned scratch blocks that grow on demand and last until their set is
 * destroyed; the shared record makes that set on the first request.
 */
#include "plugin/ZPluginSharedState.h"

#include <cstdlib>
#include <cstring>
#include <new>

// From the last entry to the first, as the blocks were handed out.
ZScratchChannelSet::~ZScratchChannelSet() {
  for (int32_t e = kEntries - 1; e >= 0; --e) {
    for (Block_& block : entries_[e]) {
      std::free(block.data);
      block.data = nullptr;
    }
    entries_[e].clear();
  }
}

float* ZScratchChannelSet::Block(int32_t entry, int32_t index, int32_t samples) {
  std::vector<Block_>& blocks = entries_[entry];
  if (static_cast<int32_t>(blocks.size()) <= index) blocks.resize(static_cast<size_t>(index) + 1);
  Block_& block = blocks[static_cast<size_t>(index)];
  if (block.samples < samples) {
    // aligned_alloc wants a multiple of the alignment: 10 floats are 40 bytes, rounded up to 64.
    const size_t bytes = (static_cast<size_t>(samples) * sizeof(float) + 31) & ~static_cast<size_t>(31);
    void* data = std::aligned_alloc(32, bytes);
    if (data == nullptr) throw std::bad_alloc();
    std::memset(data, 0, bytes);
    // Freed only once the new block exists, so a failed allocation leaves the old one intact.
    // Growing drops the old samples and invalidates pointers handed out earlier.
    std::free(block.data);
    block.data = static_cast<float*>(data);
    block.samples = samples;
  }
  return block.data;
}

ZScratchChannelSet& ZPluginSharedState::ScratchChannels() {
  if (!scratch) scratch = std::make_unique<ZScratchChannelSet>();
  return *scratch;
}
