// A map from a name to a 32-bit number (the modulation sources' names to
// their indexes): a power-of-two number of buckets, a name's bucket chosen
// by its framework hash (core/ZStringHash.h) AND (bucket count - 1), each
// bucket an array of entries kept in ascending order of the names' code
// units, searched by bisection.
//
// Names compare as whole texts, code unit by code unit: "Lfo" and "lfo"
// are two names (they share a bucket, the hash folding ASCII case).
//
//   Add(name, value)  the entry, unless the name is there already (the
//                     first one stays: false); the buckets double when the
//                     entries outnumber them four to one
//   Remove(name)      the entry of the name; false when there is none
//   Find(name)        the entry's value, or null for a name not there (and
//                     for an empty map); valid until the next Add or Remove
//   Clear             no entries, no buckets
//
// Find is allocation-free and lock-free; Add may allocate. No lock: the
// owner orders its writers and readers.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZString.h"

class ZNameIndexMap {
 public:
  struct Entry {
    ZString name;
    int32_t value;
  };

  ZNameIndexMap() = default;
  ZNameIndexMap(const ZNameIndexMap&) = delete;
  ZNameIndexMap& operator=(const ZNameIndexMap&) = delete;

  bool Add(const ZString& name, int32_t value);
  bool Remove(const ZString& name);
  const int32_t* Find(const ZString& name) const;
  void Clear();

  int32_t Count() const { return count_; }
  // 0 before the first Add and after Clear; else a power of two.
  int32_t BucketCount() const { return static_cast<int32_t>(buckets_.size()); }
  const std::vector<Entry>& BucketAt(int32_t index) const { return buckets_[static_cast<size_t>(index)]; }

  static constexpr int32_t kFirstBucketCount = 16;
  static constexpr int32_t kEntriesPerBucket = 4;

 private:
  using Bucket = std::vector<Entry>;
  Bucket& BucketOf(const ZString& name);
  const Bucket* BucketOf(const ZString& name) const;
  void Grow();

  std::vector<Bucket> buckets_;
  int32_t count_ = 0;
};
