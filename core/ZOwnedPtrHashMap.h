// A map from a signed 64-bit key (an address, an identity) to an object the
// map owns: the cache of decoded standard icons keys each bitmap by the
// address of its embedded bytes.
//
// No buckets until the first Add, which makes exactly 32 empty ones (mask
// 31). A key's bucket is (k ^ (k >> 7)) & 31, from the low 32 bits of k,
// so neighbouring addresses 128 bytes apart still spread. Each bucket is an
// array of {key, object} with 4 inline entries, kept in ascending key order
// (ZArray::AddSorted) and searched by halving.
//
// Add never checks for an existing key: callers Find first. The destructor
// deletes every object once and frees the buckets. No lock: the owner
// guards a shared instance. Find is allocation-free; Add may allocate.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

template <typename T>
class ZOwnedPtrHashMap {
 public:
  static constexpr int32_t kBucketCount = 32;

  ZOwnedPtrHashMap() = default;
  ZOwnedPtrHashMap(const ZOwnedPtrHashMap&) = delete;
  ZOwnedPtrHashMap& operator=(const ZOwnedPtrHashMap&) = delete;
  ~ZOwnedPtrHashMap() { Clear(); }

  // The object stored under key, or null; null while there are no buckets.
  T* Find(int64_t key) const;
  // Takes ownership of value (also when Add raises) and files it under key.
  void Add(int64_t key, T* value);
  // Deletes every object and frees the buckets; the next Add starts afresh.
  void Clear();

  int32_t Count() const { return count_; }
  // 0 until the first Add and after Clear, else 32.
  int32_t BucketCount() const { return buckets_.Count(); }
  // The bucket a key falls in once the buckets exist.
  static int32_t BucketOf(int64_t key) {
    const uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(key));
    return static_cast<int32_t>((low ^ (low >> 7)) & static_cast<uint32_t>(kBucketCount - 1));
  }

 private:
  struct Entry {
    int64_t key;
    T* value;
  };
  using Bucket = ZArray<Entry, 4>;

  ZArray<Bucket, 0> buckets_;
  int32_t count_ = 0;
};

template <typename T>
T* ZOwnedPtrHashMap<T>::Find(int64_t key) const {
  if (buckets_.Count() == 0) return nullptr;
  const Bucket& bucket = buckets_[BucketOf(key)];
  int32_t lo = 0, hi = bucket.Count() - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int64_t k = bucket[mid].key;
    if (k == key) return bucket[mid].value;
    if (k < key)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return nullptr;
}

template <typename T>
void ZOwnedPtrHashMap<T>::Add(int64_t key, T* value) {
  if (buckets_.Count() == 0) {
    // Zero-filled buckets are empty: null data, capacity 0, count 0. The
    // bucket array never grows afterwards, so inline rooms stay put.
    buckets_.SetCount(kBucketCount);
    for (Bucket& bucket : buckets_) bucket.RepairInline();
  }
  try {
    buckets_[BucketOf(key)].AddSorted(Entry{key, value}, [](const Entry& a, const Entry& b) { return a.key < b.key; });
  } catch (...) {
    delete value;  // ownership was handed over either way
    throw;
  }
  ++count_;
}

template <typename T>
void ZOwnedPtrHashMap<T>::Clear() {
  for (Bucket& bucket : buckets_)
    for (Entry& entry : bucket) delete entry.value;
  buckets_.Free();
  count_ = 0;
}
