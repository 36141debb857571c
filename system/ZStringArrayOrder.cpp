/*
 * Sorts a text array with a caller's comparison and searches a sorted one by halving. The sort
 * merges ever longer runs back and forth between the array's storage and a scratch area of raw
 * records, then makes sure the result ends in the array.
 */
#include "system/ZStringArrayOrder.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Texts hold no pointer into themselves: a byte copy moves one without
// touching its reference count.
inline void MoveRecords(ZString* dst, const ZString* src, int64_t n) {
  std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src), static_cast<size_t>(n) * sizeof(ZString));
}

void MergeRuns(const ZString* from, ZString* to, int64_t left, int64_t mid, int64_t right, ZTextComparator compare) {
  int64_t i = left, j = mid, k = left;
  while (i < mid && j < right) {
    if (compare(from[i], from[j]) > 0)
      MoveRecords(to + k++, from + j++, 1);
    else
      MoveRecords(to + k++, from + i++, 1);
  }
  if (i < mid) MoveRecords(to + k, from + i, mid - i);
  if (j < right) MoveRecords(to + k, from + j, right - j);
}

constexpr int32_t kStackScratchTexts = 1600;

}  // namespace

void SortStringArrayWith(ZStringArray& texts, ZTextComparator comparator) {
  const int64_t n = texts.Count();
  if (n < 2) return;
  // Holds 1599 records, the largest count that takes the stack branch below.
  alignas(ZString) unsigned char stackScratch[(kStackScratchTexts - 1) * sizeof(ZString)];
  void* heapScratch = nullptr;
  ZString* scratch;
  if (n < kStackScratchTexts) {
    scratch = reinterpret_cast<ZString*>(stackScratch);
  } else {
    heapScratch = std::malloc(static_cast<size_t>(n) * sizeof(ZString));
    if (!heapScratch) throw std::bad_alloc();
    scratch = static_cast<ZString*>(heapScratch);
  }
  // Each pass writes every text into the other storage; the two swap roles.
  ZString* const own = texts.Data();
  ZString* from = own;
  ZString* to = scratch;
  // Five texts take widths 1, 2 and 4; after three passes the result lies in the scratch area and
  // is copied back below. A lone run at the end is copied too, since the next pass reads only the
  // storage just written.
  for (int64_t width = 1; width < n; width *= 2) {
    for (int64_t left = 0; left < n; left += 2 * width) {
      const int64_t mid = left + width < n ? left + width : n;
      const int64_t right = left + 2 * width < n ? left + 2 * width : n;
      MergeRuns(from, to, left, mid, right, comparator);
    }
    ZString* written = to;
    to = from;
    from = written;
  }
  if (from != own) MoveRecords(own, from, n);
  std::free(heapScratch);
}

// The range is clamped to the array, so an empty array gives -1. Among several equal texts the one
// the halving meets first is returned, not necessarily the lowest index.
int32_t FindSortedString(const ZStringArray& texts, int32_t first, int32_t last, const ZString& key) {
  if (first < 0) first = 0;
  if (last >= texts.Count()) last = texts.Count() - 1;
  while (first <= last) {
    const int32_t mid = first + (last - first) / 2;
    const int32_t order = ZCompareTextNoCase(key, texts[mid]);
    if (order == 0) return mid;
    if (order < 0)
      last = mid - 1;
    else
      first = mid + 1;
  }
  return -1;
}
