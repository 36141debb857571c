#include "core/ZStringArray.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/ZCharFold.h"
#include "core/ZMergeSort.h"

int32_t ZCompareTextNoCase(const ZString& a, const ZString& b) {
  if (a.IsLiteral())
    return b.IsLiteral() ? CompareTextNoCaseAA(a.Data8(), b.Data8(), ZString::kWhole)
                         : CompareTextNoCaseAW(a.Data8(), b.Data16(), ZString::kWhole);
  return b.IsLiteral() ? CompareTextNoCaseWA(a.Data16(), b.Data8(), ZString::kWhole)
                       : CompareTextNoCaseWW(a.Data16(), b.Data16(), ZString::kWhole);
}

bool ZTextLessNoCase(const ZString& a, const ZString& b) { return ZCompareTextNoCase(a, b) < 0; }

int32_t ZStringArray::AddSorted(const ZString& text) { return ZArray<ZString, 0>::AddSorted(text, ZTextLessNoCase); }

namespace {

// Texts hold no pointer into themselves: a byte copy moves one without
// touching its reference count.
inline void MoveRecords(ZString* dst, const ZString* src, int32_t n) {
  std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src), static_cast<size_t>(n) * sizeof(ZString));
}

// Merges the neighbouring runs [left, mid) and [mid, right) of `from` into
// the same range of `to`; ties take the left text, which keeps the sort stable.
void MergeRuns(const ZString* from, ZString* to, int32_t left, int32_t mid, int32_t right, ZTextComparator compare) {
  int32_t i = left, j = mid, k = left;
  while (i < mid && j < right) {
    if (compare(from[i], from[j]) <= 0)
      MoveRecords(to + k++, from + i++, 1);
    else
      MoveRecords(to + k++, from + j++, 1);
  }
  if (i < mid) MoveRecords(to + k, from + i, mid - i);
  if (j < right) MoveRecords(to + k, from + j, right - j);
}

// Below this many texts the scratch area lives on the stack.
constexpr int32_t kStackScratchTexts = 1600;

}  // namespace

void ZStringArray::Sort() { SortWith(ZCompareTextNoCase); }

void ZStringArray::SortWith(ZTextComparator compare) {
  const int32_t n = count_;
  if (n < 2) return;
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
  const ZString* sorted =
      ZMergeSortPasses(data_, scratch, n, [compare](const ZString* from, ZString* to, int32_t left, int32_t mid,
                                                    int32_t right) { MergeRuns(from, to, left, mid, right, compare); });
  if (sorted != data_) MoveRecords(data_, sorted, n);
  std::free(heapScratch);
}

int32_t ZStringArray::FindSorted(int32_t first, int32_t last, const ZString& key) const {
  if (first < 0) first = 0;
  if (last >= count_) last = count_ - 1;
  while (first <= last) {
    const int32_t mid = first + (last - first) / 2;
    const int32_t order = ZCompareTextNoCase(key, data_[mid]);
    if (order == 0) return mid;
    if (order < 0)
      last = mid - 1;
    else
      first = mid + 1;
  }
  return -1;
}

namespace {

// Writes a text's code units (a literal's bytes widened) to `out`.
char16_t* PutText(char16_t* out, const ZString& text) {
  const int32_t n = text.Length();
  if (text.IsLiteral())
    ztext::Widen(out, text.Data8(), n);
  else
    std::memcpy(out, text.Data16(), static_cast<size_t>(n) * sizeof(char16_t));
  return out + n;
}

}  // namespace

// The length is known up front, so the result is reserved once and written
// in place rather than gathered piecewise.
ZString ZStringArray::Join(const ZString& separator) const {
  if (count_ == 0) return ZString();
  if (count_ == 1) return data_[0];
  int64_t total = static_cast<int64_t>(separator.Length()) * (count_ - 1);
  for (int32_t i = 0; i < count_; ++i) total += data_[i].Length();
  if (total > 0x7ffffff0) throw std::bad_alloc();
  ZString result;
  result.Reserve(static_cast<int32_t>(total));
  char16_t* out = PutText(result.MutableData(), data_[0]);
  for (int32_t i = 1; i < count_; ++i) out = PutText(PutText(out, separator), data_[i]);
  result.SetLength(static_cast<int32_t>(total));
  return result;
}
