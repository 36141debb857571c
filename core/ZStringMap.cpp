/*
 * Implements the bucket table under both text maps and a bisection over sorted text pairs. The
 * hash picks a bucket, then a comparison blind to case and accents finds the entry inside it.
 * Insert creates the buckets on demand, while Find and Locate give up at once when there are none.
 * Lookups rely on each bucket staying sorted by the comparison that searches it.
 */
#include "core/ZStringMap.h"

#include "core/ZStringArray.h"
#include "core/ZStringHash.h"

int32_t ZStringPairArray::FindInsertPosition(int32_t low, int32_t high, const ZStringPairArray& array,
                                             const ZString& key, bool preferHigh) {
  if (high < low) return -1;
  // A single element is returned without comparing, so the caller must still check on which side
  // of it the key belongs.
  if (high == low) return low;
  if (ZCompareTextNoCase(key, array[low].key) <= 0) return low;
  if (ZCompareTextNoCase(key, array[high].key) >= 0) return high;
  // Invariant: element low is below the key, element high above it.
  while (high > low + 1) {
    const int32_t mid = low + (high - low) / 2;
    const int32_t c = ZCompareTextNoCase(array[mid].key, key);
    if (c == 0) return mid;
    if (c < 0)
      low = mid;
    else
      high = mid;
  }
  // For key e among b, d, f, h the bounds close from 0..3 to 1..3 to 1..2: the result is 2 with
  // preferHigh, else 1.
  return preferHigh ? high : low;
}

template <typename Bucket>
void ZTextBucketTable<Bucket>::SetUpBuckets() {
  // Zero-filled buckets are empty: null data, capacity 0, count 0.
  buckets_.SetCount(kBucketCount);
  // The bucket array may have moved as raw bytes: inline buckets must point
  // at their own room again.
  for (Bucket& bucket : buckets_) bucket.RepairInline();
  // Masking replaces a modulo only while the bucket count is a power of two: hash 77 & 31 gives
  // bucket 13.
  mask_ = kBucketCount - 1;
}

template <typename Bucket>
void ZTextBucketTable<Bucket>::Insert(const Entry& entry) {
  if (buckets_.Count() <= 0) SetUpBuckets();
  Bucket& bucket = buckets_[static_cast<int32_t>(ZStringHash(entry.key) & static_cast<uint32_t>(mask_))];
  // This order must match the comparison in SearchBucket, or its bisection would miss stored
  // entries.
  bucket.AddSorted(entry, [](const Entry& a, const Entry& b) { return ZCompareTextNoCase(a.key, b.key) < 0; });
  ++count_;
}

namespace {

// Binary search of one bucket; -1 when no entry's key equals `key`.
template <typename Bucket>
int32_t SearchBucket(const Bucket& bucket, const ZString& key) {
  int32_t lo = 0, hi = bucket.Count() - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t c = ZCompareTextNoCase(bucket[mid].key, key);
    if (c == 0) return mid;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

}  // namespace

template <typename Bucket>
auto ZTextBucketTable<Bucket>::Find(const ZString& key) const -> const Entry* {
  if (buckets_.Count() <= 0) return nullptr;
  const Bucket& bucket = buckets_[static_cast<int32_t>(ZStringHash(key) & static_cast<uint32_t>(mask_))];
  const int32_t index = SearchBucket(bucket, key);
  return index < 0 ? nullptr : &bucket[index];
}

// ZStringMap's Remove needs bucket and index together: it reads the value first, then hands both
// to RemoveAt. The index holds only until the bucket changes.
template <typename Bucket>
int32_t ZTextBucketTable<Bucket>::Locate(const ZString& key, Bucket*& bucket) {
  bucket = nullptr;
  if (buckets_.Count() <= 0) return -1;
  bucket = &buckets_[static_cast<int32_t>(ZStringHash(key) & static_cast<uint32_t>(mask_))];
  return SearchBucket(*bucket, key);
}

template <typename Bucket>
void ZTextBucketTable<Bucket>::RemoveAt(Bucket& bucket, int32_t index) {
  bucket.RemoveAt(index, false, true);
  --count_;
}

template <typename Bucket>
void ZTextBucketTable<Bucket>::Clear(bool free) {
  for (Bucket& bucket : buckets_) bucket.Free();
  if (free) {
    buckets_.Free();
  } else {
    // Keep the bucket array's storage for the next set-up.
    while (buckets_.Count() > 0) buckets_.RemoveAt(buckets_.Count() - 1, false, false);
  }
  count_ = 0;
}

// The member bodies are visible only here, so another bucket type needs its own instantiation line
// to link.
template class ZTextBucketTable<ZStringPairArray>;
template class ZTextBucketTable<ZStringMapBucket>;

void ZStringHashMap::Add(const ZString& key, const ZString& value) { table_.Insert(ZStringPair{key, value}); }

const ZString* ZStringHashMap::Find(const ZString& key) const {
  const ZStringPair* pair = table_.Find(key);
  return pair ? &pair->value : nullptr;
}
