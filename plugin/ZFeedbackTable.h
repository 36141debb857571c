// The feedback table of a plug-in tree (kept in its shared state): sixteen
// entries, each with the block length and channel count it was last
// written for and one array per channel. The modules of every modular host
// write it; each host's set-up sizes the entries its slots write
// (allocates), so a write only copies. Arrays come from the shared scratch
// set.
//
// ZFeedbackConsumers is one plug-in object's registrations: up to two
// kinds of consumer per entry number. At the end of that plug-in's block
// every entry with a consumer is handed to its consumers (when something
// was written into it) and reset; an entry without one is left alone.
// Registration runs on any thread outside the block; the audio thread only
// loads the pointers.
#pragma once

#include <atomic>
#include <cstdint>

#include "modulation/ZFeedbackConsumer.h"

struct ZFeedbackTable {
  static constexpr int32_t kEntries = 16;
  static constexpr int32_t kMaxChannels = 8;
  struct Entry {
    int32_t Length = 0;
    int32_t Channels = 0;
    int32_t Capacity = 0;
    float* Arrays[kMaxChannels] = {};
  };
  Entry Entries[kEntries];
};

class ZFeedbackConsumers {
 public:
  static constexpr int32_t kKinds = 2;

  // Entry outside 0..15 or kind outside 0..1: nothing registered. A null
  // consumer takes the place back. The caller keeps the consumer alive
  // until it is unregistered (or the plug-in is gone) and does not
  // unregister it while the plug-in processes a block.
  void Register(int32_t entry, int32_t kind, ZFeedbackConsumer* consumer);
  void Unregister(int32_t entry, int32_t kind) { Register(entry, kind, nullptr); }

  // The end-of-block step. Audio thread; cost: one load without
  // registrations (inline), else two pointer loads per entry plus the
  // consumers.
  void Finish(ZFeedbackTable& table) const {
    if (Registered()) FinishRegistered(table);
  }
  // Whether Finish has anything to do: one load.
  bool Registered() const { return count_.load(std::memory_order_acquire) != 0; }

 private:
  void FinishRegistered(ZFeedbackTable& table) const;

  std::atomic<ZFeedbackConsumer*> consumers_[ZFeedbackTable::kEntries][kKinds] = {};
  std::atomic<int32_t> count_{0};
};
