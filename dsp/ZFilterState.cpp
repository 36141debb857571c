/*
 * Sizes and clears the ring and candidate queue behind a sliding maximum.
 */
#include "dsp/ZFilterState.h"

#include <algorithm>
#include <cstring>

void ZFilterState::Resize(int32_t n, bool forceReset) {
  const int32_t length = std::max(n, 1);
  if (length == length_ && !forceReset) return;
  if (length != length_) {
    ring_.SetCount(length);
    queue_.SetCount(length);
    length_ = length;
  }
  Reset();
}

void ZFilterState::Reset() {
  // Resize sets length_ before it calls back into Reset, so this recursion ends after one level.
  if (length_ == 0) Resize(1, false);
  std::memset(ring_.Data(), 0, sizeof(float) * static_cast<size_t>(length_));
  position_ = 0;
  head_ = 0;
  count_ = 1;
  queue_.Data()[0] = 0;
  backValue_ = kEmptyValue;
}
