/*
 * Swaps consumers into atomic slots while keeping a count of the filled ones, and at block end
 * hands each written entry to its consumers, kind 0 first.
 */
#include "plugin/ZFeedbackTable.h"

void ZFeedbackConsumers::Register(int32_t entry, int32_t kind, ZFeedbackConsumer* consumer) {
  if (entry < 0 || entry >= ZFeedbackTable::kEntries || kind < 0 || kind >= kKinds) return;
  ZFeedbackConsumer* before = consumers_[entry][kind].exchange(consumer, std::memory_order_acq_rel);
  // Counts the change in filled places, so replacing one consumer with another, or clearing an
  // empty place, adds 0.
  count_.fetch_add((consumer != nullptr ? 1 : 0) - (before != nullptr ? 1 : 0), std::memory_order_acq_rel);
}

void ZFeedbackConsumers::FinishRegistered(ZFeedbackTable& table) const {
  for (int32_t e = 0; e < ZFeedbackTable::kEntries; ++e) {
    ZFeedbackConsumer* first = consumers_[e][0].load(std::memory_order_acquire);
    ZFeedbackConsumer* second = consumers_[e][1].load(std::memory_order_acquire);
    if (first == nullptr && second == nullptr) continue;
    ZFeedbackTable::Entry& entry = table.Entries[e];
    if (entry.Length > 0) {
      if (first != nullptr) first->ConsumeFeedback(entry.Arrays, entry.Channels, entry.Length);
      if (second != nullptr) second->ConsumeFeedback(entry.Arrays, entry.Channels, entry.Length);
    }
    // Zero length keeps the next block from consuming the same samples again; Capacity and Arrays
    // stay for reuse.
    entry.Length = entry.Channels = 0;
  }
}
