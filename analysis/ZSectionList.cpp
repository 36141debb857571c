/*
 * Keeps section records in a vector whose growth is set here instead of being left to the library.
 * SetCount and Truncate ask TargetCapacity for a size and move the records with Reallocate, which
 * invalidates references to them. The two free functions handle a section's design apart from its
 * cached blocks.
 */
#include "analysis/ZSectionList.h"

#include <utility>

#include "core/ZArray.h"

void ZSectionList::Reallocate(int32_t capacity) {
  std::vector<ZEqSection> moved;
  moved.reserve(static_cast<size_t>(capacity));
  for (ZEqSection& record : records_) moved.push_back(std::move(record));
  records_.swap(moved);
}

void ZSectionList::SetCount(int32_t n, bool shrink) {
  if (n < Count()) {
    if (shrink) Truncate(n, false);
    return;
  }
  while (Count() < n) {
    // Growing before emplace_back keeps the vector from applying its own growth factor; a fifth
    // record on full storage for 4 makes it 8.
    if (Count() == Capacity()) Reallocate(zarray::TargetCapacity(Count() + 1, 0));
    records_.emplace_back();
  }
}

void ZSectionList::Truncate(int32_t n, bool keep) {
  if (n > Count()) return;
  if (n < 0) n = 0;
  records_.erase(records_.begin() + n, records_.end());
  // Without keep, storage set aside by Reserve is given up too, even when n equals the count.
  if (keep) return;
  const int32_t capacity = zarray::TargetCapacity(n, 0);
  if (capacity == 0) {
    std::vector<ZEqSection>().swap(records_);
  } else if (capacity != Capacity()) {
    Reallocate(capacity);
  }
}

void ZSectionList::Reserve(int32_t n) {
  if (n > Capacity()) Reallocate(n);
}

void ZCopySectionDesign(ZFilterSection& to, const ZFilterSection& from) {
  to.gain = from.gain, to.frequency = from.frequency, to.sampleRate = from.sampleRate, to.q = from.q;
  to.b0 = from.b0, to.p1 = from.p1, to.b1 = from.b1, to.p2 = from.p2, to.b2 = from.b2;
  to.pairable = from.pairable, to.type = from.type;
  to.cosOmega = from.cosOmega, to.alpha = from.alpha, to.omega = from.omega;
  to.dirty = 1;
}

void ZClearSectionDesign(ZFilterSection& section) {
  section.gain = section.frequency = section.sampleRate = section.q = 0.0;
  section.b0 = section.p1 = section.b1 = section.p2 = section.b2 = 0.0;
  section.pairable = 0, section.type = 0;
  section.cosOmega = section.alpha = section.omega = 0.0;
  section.dirty = 1;
}
