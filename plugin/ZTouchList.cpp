/*
 * Holds the open gestures in an unsorted array scanned linearly; Append does not check for the
 * row, so Find must come first to keep rows unique.
 */
#include "plugin/ZTouchList.h"

#include <cstddef>

namespace {

constexpr size_t kInitialEntries = 16;

}  // namespace

int32_t ZTouchList::Find(int32_t row) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].row == row) return static_cast<int32_t>(i);
  return -1;
}

void ZTouchList::Append(int32_t row, int64_t stamp) {
  if (entries_.size() == entries_.capacity())
    entries_.reserve(entries_.capacity() < kInitialEntries ? kInitialEntries : entries_.capacity() * 2);
  entries_.push_back({row, stamp});
}

// Indexes found earlier for later entries drop by one.
void ZTouchList::RemoveAt(int32_t i) { entries_.erase(entries_.begin() + i); }

void ZTouchList::Clear() {
  entries_.clear();
  entries_.shrink_to_fit();
}
