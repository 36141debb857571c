// The passes of a bottom-up merge sort, shared by the sorted arrays.
//
// Runs of width 1, 2, 4, ... are merged pairwise from one buffer into the
// other, which then swap roles; a lone last run is merged with an empty
// one (copied). merge(from, to, left, mid, right) merges [left, mid) and
// [mid, right) of `from` into the same range of `to`; it decides the order
// and the stability. Returns the buffer that holds the sorted elements:
// data or scratch.
#pragma once

#include <cstdint>

template <typename T, typename Merge>
T* ZMergeSortPasses(T* data, T* scratch, int32_t n, Merge merge) {
  T* from = data;
  T* to = scratch;
  for (int64_t width = 1; width < n; width *= 2) {
    for (int64_t left = 0; left < n; left += 2 * width) {
      const int64_t mid = left + width < n ? left + width : n;
      const int64_t right = left + 2 * width < n ? left + 2 * width : n;
      merge(from, to, static_cast<int32_t>(left), static_cast<int32_t>(mid), static_cast<int32_t>(right));
    }
    T* const written = to;
    to = from;
    from = written;
  }
  return from;
}
