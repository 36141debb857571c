/*
 * Tracks the records in use separately from those allocated.
 */
#include "dsp/ZBandStateArray.h"

void ZBandState::FreeBuffers() {
  for (int32_t i = kBufferCount - 1; i >= 0; --i) buffers[static_cast<size_t>(i)].Free();
  count = 0;
}

void ZBandStateArray::SetCount(int32_t n) {
  if (n < 0) n = 0;
  if (n > records_.Count()) records_.SetCount(n);
  count_ = n;
}

void ZBandStateArray::Clear(bool keepContents, bool freeStorage) {
  // Visits the allocated records, including those a smaller SetCount left beyond count_.
  if (!keepContents)
    for (ZBandState& band : records_) band.FreeBuffers();
  if (freeStorage) records_.Free();
  count_ = 0;
}
