/*
 * Keeps a ring of floats whose write index names the slot to overwrite next. Write goes through
 * shared stores, while the methods that resize, turn or fill the ring work on the array directly
 * and so rely on the caller to keep a writer out.
 */
#include "params/ZLevelFollower.h"

#include <algorithm>

#include "core/ZSharedValue.h"
#include "platform/vector/ZVectorCopy.h"

void ZHistoryRing::Write(float v) {
  const int32_t length = values.Count();
  if (length <= 0) return;
  int32_t w = LoadShared(writeIndex);
  // An index outside the ring starts again at slot 0.
  if (w < 0 || w >= length) w = 0;
  StoreShared(values[w], v);
  StoreShared(writeIndex, w + 1 < length ? w + 1 : 0);
}

void ZHistoryRing::Release() {
  values.Free();
  writeIndex = 0;
}

void ZHistoryRing::Resize(int32_t n, bool isStatic, float floor) {
  if (n < 0) n = 0;
  const int32_t length = values.Count();
  if (length == n) return;
  if (n == 0) {
    Release();
    return;
  }
  if (isStatic) {
    if (writeIndex >= n) writeIndex = 0;
    values.SetCount(n);
    if (n > length) zvec::Set(floor, values.Data() + length, n - length);
    return;
  }
  // Oldest first, then reversed so that both ends of the change lie at the
  // oldest values.
  if (writeIndex > 0 && length > writeIndex) std::rotate(values.begin(), values.begin() + writeIndex, values.end());
  writeIndex = 0;
  // Values 1 2 3 with n = 5 become 3 2 1, then 3 2 1 f f, then f f 1 2 3. With n = 2 the cut
  // leaves 3 2, then 2 3, so the oldest goes.
  zvec::Reverse(values.Data(), length);
  values.SetCount(n);
  if (n > length) zvec::Set(floor, values.Data() + length, n - length);
  zvec::Reverse(values.Data(), n);
}

void ZHistoryRing::MoveWriteIndexTo(int32_t p) {
  const int32_t length = values.Count();
  if (length > 0 && p < length) {
    // Left rotation that carries the old write index to p: length 8, write index 2 and p 5 give (8
    // - 5 + 2) % 8 = 5, and slot 2 lands on slot 5.
    const int32_t c = (length - p + writeIndex) % length;
    std::rotate(values.begin(), values.begin() + c, values.end());
  } else {
    values.Free();
  }
  writeIndex = p;
}

void ZHistoryRing::Fill(float floor) {
  zvec::Set(floor, values.Data(), values.Count());
  writeIndex = 0;
}

void ZLevelFollower::SetUp(double decayFactor, int32_t holdSamples) {
  decay = decayFactor;
  holdLength = holdSamples;
  if (history.writeIndex > 0) history.Release();
}

void ZLevelFollower::Reset(float floor) {
  StoreShared(maximum, static_cast<double>(floor));
  StoreShared(power, 0.0);
  StoreShared(hold, 0.0);
  StoreShared(holdCounter, 0);
}
