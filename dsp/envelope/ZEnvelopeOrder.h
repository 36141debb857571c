// The order of envelope points: a stable bottom-up merge sort by x, shared
// by the envelope's pointer array and the compiled curve's value array.
//
// Merge rule for a left element L and a right element R: R goes first when
// L.x - R.x > 1e-10, L when L.x - R.x < -1e-10; when the two agree within
// 1e-10, R goes first only if it has both FixedX and FixedY and L has not.
//
// Scratch: up to kStackScratchBytes on the stack (a few KB, safe on a
// host's audio thread); larger arrays borrow a scratch buffer from the
// process pool, which allocates only on its first use of a size class.
// Cost: n log2 n comparisons and copies of the element type.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "dsp/envelope/ZEnvelopePoint.h"
#include "system/ZScratchBufferPool.h"

namespace zenvelope {

inline constexpr int32_t kStackScratchBytes = 4096;

inline const ZEnvelopePoint& PointOf(const ZEnvelopePoint& point) { return point; }
inline const ZEnvelopePoint& PointOf(const ZEnvelopePoint* point) { return *point; }

// True when the right element goes before the left one.
inline bool RightGoesFirst(const ZEnvelopePoint& left, const ZEnvelopePoint& right) {
  const double d = left.x - right.x;
  if (d > 1e-10) return true;
  if (d < -1e-10) return false;
  return right.Has(ZEnvelopePoint::kFixedXY) && !left.Has(ZEnvelopePoint::kFixedXY);
}

// Merges runs of `width` from `from` into `to`.
template <typename T>
void MergePass(const T* from, T* to, int32_t n, int32_t width) {
  for (int32_t start = 0; start < n; start += 2 * width) {
    const int32_t middle = start + width < n ? start + width : n;
    const int32_t end = start + 2 * width < n ? start + 2 * width : n;
    int32_t l = start, r = middle, o = start;
    while (l < middle && r < end) to[o++] = RightGoesFirst(PointOf(from[l]), PointOf(from[r])) ? from[r++] : from[l++];
    while (l < middle) to[o++] = from[l++];
    while (r < end) to[o++] = from[r++];
  }
}

template <typename T>
void SortByX(T* items, int32_t n) {
  static_assert(std::is_trivially_copyable_v<T>, "points and point pointers copy as bytes");
  if (n < 2) return;
  const int64_t bytes = static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(T));
  alignas(32) unsigned char stack[kStackScratchBytes];
  ZScopedScratchBuffer borrowed;
  T* scratch = bytes <= kStackScratchBytes ? reinterpret_cast<T*>(stack)
                                           : reinterpret_cast<T*>(borrowed.Acquire(static_cast<int32_t>(bytes)));
  T* from = items;
  T* to = scratch;
  for (int32_t width = 1; width < n; width *= 2) {
    MergePass(from, to, n, width);
    T* swap = from;
    from = to;
    to = swap;
  }
  if (from != items) std::memcpy(static_cast<void*>(items), from, static_cast<size_t>(bytes));
}

// True when some x is below the x before it.
template <typename T>
bool IsOutOfOrder(const T* items, int32_t from, int32_t to) {
  for (int32_t j = from; j < to; ++j)
    if (PointOf(items[j - 1]).x > PointOf(items[j]).x) return true;
  return false;
}

}  // namespace zenvelope
