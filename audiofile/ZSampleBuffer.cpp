/*
 * Manages channel storage that is either owned or borrowed, with attached_ deciding whether Clear
 * frees it. Allocate and both attach methods go through Clear before they store new pointers, so
 * owned blocks are freed while still known.
 */
#include "audiofile/ZSampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/ZException.h"
#include "platform/vector/ZAlignedMemory.h"

namespace {

constexpr int64_t kGuardBytes = (ZSampleBuffer::kGuardBefore + ZSampleBuffer::kGuardAfter) * int64_t{sizeof(float)};

[[noreturn]] void RaiseOutOfMemory() { throw ZException(ZString("Out of memory.")); }

}  // namespace

ZSampleBuffer::~ZSampleBuffer() { Clear(); }

void ZSampleBuffer::Clear() {
  if (!attached_) {
    for (int32_t c = 0; c < data_.Count(); ++c) {
      // Without a recorded block, its start is found by stepping back over the leading guard
      // sample.
      float* block = blocks_[c] != nullptr ? blocks_[c] : (data_[c] != nullptr ? data_[c] - kGuardBefore : nullptr);
      zvec::FreeAligned(block);
    }
  }
  EmptyPointerArrays();
  channelCount_ = 0;
  length_ = 0;
  attached_ = false;
  chunks_.reset();
}

void ZSampleBuffer::ResizePointerArrays(int32_t channels) {
  data_.SetCount(channels);
  blocks_.SetCount(channels);
  // Nulling every entry first lets Clear tell, after an allocation that failed midway, which
  // channels received a block.
  for (int32_t c = 0; c < channels; ++c) {
    data_[c] = nullptr;
    blocks_[c] = nullptr;
  }
}

void ZSampleBuffer::EmptyPointerArrays() {
  data_.SetCount(0);
  blocks_.SetCount(0);
}

void ZSampleBuffer::Allocate(int32_t channels, int32_t length) {
  // An attached buffer never takes this shortcut, even at equal size, because the caller needs
  // storage the buffer owns.
  if (channels == channelCount_ && length == length_ && !attached_) return;
  Clear();
  // length × 4 + 16 in 64 bits: in 32 bits a large length wraps into a small
  // block that the samples then overrun.
  const int64_t blockBytes = int64_t{length} * int64_t{sizeof(float)} + kGuardBytes;
  // The longest channel accepted is 536870907 samples: × 4 + 16 = 2147483644 bytes.
  if (channels < 0 || length < 0 || blockBytes > std::numeric_limits<int32_t>::max()) RaiseOutOfMemory();
  length_ = length;
  ResizePointerArrays(channels);
  channelCount_ = channels;
  for (int32_t c = 0; c < channels; ++c) {
    auto* block = static_cast<float*>(zvec::AllocateAligned(static_cast<size_t>(blockBytes)));
    if (block == nullptr) RaiseOutOfMemory();
    block[0] = 0.0f;
    std::fill_n(block + kGuardBefore + length, kGuardAfter, 0.0f);
    blocks_[c] = block;
    data_[c] = block + kGuardBefore;
  }
}

void ZSampleBuffer::SetFormat(int32_t channels, double rate, int32_t length, bool zero) {
  if (channels != channelCount_ || length != length_ || std::abs(rate - rate_) >= 1e-10 || attached_) {
    // Clearing zeroes the count and length, so a change of rate alone also gets new storage
    // instead of Allocate's early return.
    Clear();
    rate_ = rate;
    Allocate(channels, length);
  }
  if (zero)
    for (int32_t c = 0; c < channelCount_; ++c) std::fill_n(data_[c], length_, 0.0f);
}

void ZSampleBuffer::AttachChannels(float* const* arrays, int32_t channels, int32_t length, int32_t offset) {
  Clear();
  channels = std::max(channels, 0);
  ResizePointerArrays(channels);
  channelCount_ = channels;
  length_ = std::max(length, 0);
  attached_ = true;
  for (int32_t c = 0; c < channels; ++c) {
    // Keeps the array's own start, while data_ carries the offset; neither is freed while
    // attached.
    blocks_[c] = arrays[c];
    data_[c] = arrays[c] + offset;
  }
}

void ZSampleBuffer::AttachTo(const ZSampleBuffer& other, int32_t maximum, int32_t offset) {
  // Attaching to itself would free the very samples it is about to refer to.
  if (&other == this) return;
  Clear();
  const int32_t start = std::clamp(offset, 0, other.length_);
  ResizePointerArrays(other.channelCount_);
  channelCount_ = other.channelCount_;
  rate_ = other.rate_;
  // With 1000 samples in other, offset 900 and maximum 500 give length 100; offset 1200 clamps to
  // 1000 and gives 0, as does a negative maximum.
  length_ = std::max(0, std::min(other.length_ - start, maximum));
  name_ = other.name_;
  // Only raw pointers are taken, so other must keep its storage for as long as this view is read.
  attached_ = true;
  for (int32_t c = 0; c < channelCount_; ++c) {
    data_[c] = other.data_[c] + start;
    blocks_[c] = other.data_[c] + start;
  }
}

// Unlike Clear, this keeps the chunk list. Owned blocks become unreachable from here, so their
// pointers must be held elsewhere beforehand.
void ZSampleBuffer::ReleaseArrays() {
  EmptyPointerArrays();
  channelCount_ = 0;
  length_ = 0;
  attached_ = false;
}
