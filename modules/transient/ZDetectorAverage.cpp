/*
 * Keeps a ring of recent values and its running sum consistent while storage or window length
 * changes. Each path leaves Length between 1 and the storage count and Index below Length, which
 * the kernels rely on when they index the ring without checks.
 */
#include "modules/transient/ZDetectorAverage.h"

#include <algorithm>
#include <cstring>

ZDetectorAverage::ZDetectorAverage() { storage_.SetCount(1); }

void ZDetectorAverage::Reserve(int32_t samples) {
  if (samples <= storage_.Count()) return;
  ZAlignedArray<float, 8> grown;
  grown.SetCount(samples);
  AdoptStorage(grown);
}

void ZDetectorAverage::SetRoom(int32_t samples) {
  const int32_t room = samples > 1 ? samples : 1;
  if (room == storage_.Count()) {
    Reset();
    return;
  }
  ZAlignedArray<float, 8> fresh;
  fresh.SetCount(room);
  storage_.Swap(fresh);
  Index = 0;
  Sum = 0.0;
  if (Length > room) {
    Length = room;
    InverseLength = 1.0 / static_cast<double>(room);
  }
}

bool ZDetectorAverage::AdoptStorage(ZAlignedArray<float, 8>& room) {
  if (room.Count() <= storage_.Count() || room.Count() < Length) return false;
  const int32_t window = Length < storage_.Count() ? Length : storage_.Count();
  std::copy(storage_.begin(), storage_.begin() + window, room.begin());
  storage_.Swap(room);
  return true;
}

void ZDetectorAverage::Reset() {
  Index = 0;
  Sum = 0.0;
  const int32_t window = Length < storage_.Count() ? Length : storage_.Count();
  std::fill(storage_.begin(), storage_.begin() + window, 0.0f);
}

void ZDetectorAverage::SetLengthKeep(double samples) {
  int32_t length = 1;
  // Compared as doubles before the cast, so a huge value is cut to the room instead of overflowing
  // int32_t.
  if (samples >= static_cast<double>(storage_.Count()))
    length = storage_.Count();
  else if (samples >= 1.0)
    length = static_cast<int32_t>(samples);
  if (length == Length) return;
  // With Length 4, Index 1 and ring d a b c, the rotation gives a b c d; length 2 then keeps c d,
  // length 6 gives 0 0 a b c d.
  float* ring = storage_.Data();
  // Time order: the oldest value first, the newest at Length - 1.
  std::rotate(ring, ring + Index, ring + Length);
  if (length < Length) {
    std::memmove(ring, ring + (Length - length), static_cast<size_t>(length) * sizeof(float));
  } else {
    std::memmove(ring + (length - Length), ring, static_cast<size_t>(Length) * sizeof(float));
    std::fill(ring, ring + (length - Length), 0.0f);
  }
  // Summing afresh also drops the rounding error the running updates gathered.
  double sum = 0.0;
  for (int32_t i = 0; i < length; ++i) sum += static_cast<double>(ring[i]);
  Sum = sum;
  Index = 0;
  Length = length;
  InverseLength = 1.0 / static_cast<double>(length);
}
