// The hand-on of a sostenuto message to the child processors.
#include "core/ZLock.h"
#include "plugin/ZMIDIFilter.h"
#include "plugin/ZMIDIProcessorBase.h"

// The caller already holds the same lock; it admits its holder again. The
// count is read before every step, so a receiver list that changes during
// the walk is never read past its end. Audio thread: a few tests and one
// call per receiver.
void ZMIDIProcessorBase::DispatchToChildren(int32_t offset, double beat, int32_t channel, bool down,
                                            double value) {
  ZLockGuard guard(lock_);
  const uint32_t bit = 1u << (static_cast<uint32_t>(channel) & 31u);
  for (int32_t i = 0; i < receivers_.Count(); ++i) {
    ZMIDIProcessorBase* child = receivers_[i];
    if (*child->enable_ == 0) continue;
    if ((child->channelMask_ & bit) == 0) continue;
    if (child->filter_ != nullptr && !child->filter_->AcceptSostenuto(channel, down, value)) continue;
    child->ProcessSostenutoEvent(offset, beat, channel, down, value);
  }
}
