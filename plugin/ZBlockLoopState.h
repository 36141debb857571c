// What the plug-in object's block loop keeps between its steps, and the
// per-channel trace buffers that its sub-block preparation sizes.
//
//   ZBlockLoopState         sub-block position, the flags PrepareBlock
//                           sets for the sub-block steps and the macro
//                           controls that follow, and the channel layout
//                           last seen under the processing lock
//   ZChannelTraceBuffers    one 32-byte aligned float buffer per traced
//                           channel, grown to the longest sub-block seen
//     Prepare(channels, n)  every buffer at least n samples long; samples
//                           from the old length up to n zeroed. Capacity
//                           exact below 3, else the next power of two.
//                           Allocates only when a sub-block is longer than
//                           any before or the channel count grows (may
//                           raise std::bad_alloc); otherwise a few compares
//     Channel(i), Pointers  the buffers and their pointer array
//   ZLastProcessedTempo     the tempo of the last block any plug-in started
//                           (negative: none), for tempo-synced displays
//
// The loop state and the buffers belong to the audio thread; an editor
// reads the buffers without a lock and may see a block being written.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class ZPluginSubObject;

struct ZBlockLoopState {
  // Offset of the current sub-block within the block, processing samples.
  int32_t SubBlockPosition = 0;
  // Set by PrepareBlock: a modulator runs; a macro control moves; a macro
  // control follows a parameter.
  bool ModulationActive = false;
  bool MacroMotion = false;
  bool MacroFollow = false;
  // The macro controls that follow a parameter on this block, in list
  // order, which PrepareBlock notes while it asks each whether it follows:
  // only they take a step where MacroFollow is set (the step is none for
  // the others, and what a macro control follows changes only under the
  // plug-in's lock, which the block holds). A count above kMaxFollowers:
  // every macro control is asked, in list order.
  static constexpr int32_t kMaxFollowers = 8;
  int32_t FollowerCount = 0;
  ZPluginSubObject* Followers[kMaxFollowers] = {};
  // The macro controls' answer at rest, kept from the last block that asked
  // them all and found each at rest (ZPluginSubObject::kMacroRests): no
  // motion, the followers above. It holds while the plug-in's move count
  // is MacroRestMoves (taken before they were asked) and the list holds
  // MacroRestCount of them; 0 keeps none.
  uint32_t MacroRestMoves = 0;
  size_t MacroRestCount = 0;
  // The channel layout of the last block that held the processing lock
  // (pointer slots per bus, handled channels, channels the host sees), for
  // the paths that must not read the set-up's members while another thread
  // holds the lock.
  std::atomic<int32_t> PublishedStride{2};
  std::atomic<int32_t> PublishedHandled{2};
  std::atomic<int32_t> PublishedWritten{2};
};

class ZChannelTraceBuffers {
 public:
  ZChannelTraceBuffers() = default;
  ~ZChannelTraceBuffers();
  ZChannelTraceBuffers(const ZChannelTraceBuffers&) = delete;
  ZChannelTraceBuffers& operator=(const ZChannelTraceBuffers&) = delete;

  void Prepare(int32_t channels, int32_t samples);
  int32_t Channels() const { return static_cast<int32_t>(records_.size()); }
  float* Channel(int32_t i) const { return records_[static_cast<size_t>(i)].data; }
  int32_t Length(int32_t i) const { return records_[static_cast<size_t>(i)].length; }
  float* const* Pointers() const { return pointers_.data(); }

 private:
  struct Record {
    float* data = nullptr;
    int32_t capacity = 0;
    int32_t length = 0;
  };
  std::vector<Record> records_;
  std::vector<float*> pointers_;
};

extern std::atomic<double> ZLastProcessedTempo;
