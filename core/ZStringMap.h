// Text-keyed hash maps.
//
// ZStringHashMap maps a text to a text; ZStringMap<V> maps a text to one
// 8-byte value: an object pointer (modules, codecs, creator objects) or a
// number. Keys compare as whole texts with case and accents ignored
// (ZCompareTextNoCase). A key's bucket is ZStringHash(key) & 31; the hash
// folds only A-Z, so a key that differs from a stored one in accented
// letters usually lands in another bucket and is then another key.
//
// Both maps share ZTextBucketTable: no buckets until the first insertion,
// which makes exactly 32 empty ones; each bucket is an array with 4 inline
// entries held in ascending key order. Insertion follows ZArray::AddSorted
// and never checks for an existing key (duplicates are kept); lookup is a
// binary search and, among equal keys, finds whichever it meets first.
//
// No lock: owners guard shared instances. Find is allocation-free; Add may
// allocate (first insertion, bucket growth).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/ZArray.h"
#include "core/ZString.h"

struct ZStringPair {
  ZString key;
  ZString value;
};

// The text-pair array: pairs in ascending key order, 4 inline; the bucket of
// ZStringHashMap.
class ZStringPairArray : public ZArray<ZStringPair, 4> {
 public:
  // Position for `key` among the elements low..high of an array sorted by
  // key: -1 when high < low; low when the key is at most element low; high
  // when it is at least element high (a caller inserting a key above the
  // last element appends instead); else the index of an equal element met
  // by bisection, or the upper (preferHigh) or lower end of the last gap.
  static int32_t FindInsertPosition(int32_t low, int32_t high, const ZStringPairArray& array, const ZString& key,
                                    bool preferHigh);
  // The same over the whole array.
  int32_t FindInsertPosition(const ZString& key, bool preferHigh) const {
    return FindInsertPosition(0, count_ - 1, *this, key, preferHigh);
  }
};

// A record of three texts, owned by a ZStringTripleArray.
struct ZStringTriple {
  ZString first;
  ZString second;
  ZString third;
};

// An owning array of text triples (the framework module's tables of three
// texts a row). Clear with detachOnly forgets the record pointers without
// deleting them, for a caller that handed the records elsewhere; otherwise
// every record is deleted (its three texts released). freeStorage releases
// the pointer storage too; the count becomes 0 in every case. The
// destructor deletes every record.
class ZStringTripleArray : public ZPointerArray<ZStringTriple> {
 public:
  // Appends a new record holding copies of the texts; returns its index.
  int32_t Add(const ZString& first, const ZString& second, const ZString& third) {
    auto record = std::make_unique<ZStringTriple>(ZStringTriple{first, second, third});
    ZPointerArray<ZStringTriple>::Add(record.get());
    record.release();
    return count_ - 1;
  }
  void Clear(bool detachOnly, bool freeStorage) { DeleteAll(detachOnly, freeStorage); }
};

// The entry of ZStringMap: the key and the value's 8 bytes.
struct ZStringMapEntry {
  ZString key;
  uint64_t value;
};
using ZStringMapBucket = ZArray<ZStringMapEntry, 4>;

// The bucket mechanism of both maps, over a bucket array type whose entries
// have a `key` text. Compiled once for each map in ZStringMap.cpp.
template <typename Bucket>
class ZTextBucketTable {
 public:
  using Entry = std::remove_reference_t<decltype(std::declval<Bucket&>()[0])>;
  static constexpr int32_t kBucketCount = 32;

  ZTextBucketTable() = default;
  ZTextBucketTable(const ZTextBucketTable&) = delete;
  ZTextBucketTable& operator=(const ZTextBucketTable&) = delete;
  ~ZTextBucketTable() { Clear(true); }

  int32_t Count() const { return count_; }
  // 0 until the first insertion and after Clear, else 32.
  int32_t BucketCount() const { return buckets_.Count(); }
  const Bucket& BucketAt(int32_t index) const { return buckets_[index]; }

  // Adds a copy of the entry to its key's bucket, creating the buckets first.
  void Insert(const Entry& entry);
  // An entry whose key equals `key`, or null; valid until its bucket changes.
  const Entry* Find(const ZString& key) const;
  // Index of an entry equal to `key` in its bucket (stored in `bucket`), or -1.
  int32_t Locate(const ZString& key, Bucket*& bucket);
  // Removes entry `index` of `bucket` (its texts released) and normalises
  // the bucket's capacity.
  void RemoveAt(Bucket& bucket, int32_t index);
  // Releases every entry and the buckets' storage; the bucket count becomes
  // 0. `free` releases the bucket array too.
  void Clear(bool free);

  template <typename F>
  void ForEach(F&& f) const {
    for (const Bucket& bucket : buckets_)
      for (const Entry& entry : bucket) f(entry);
  }

 private:
  void SetUpBuckets();

  ZArray<Bucket, 0> buckets_;
  int32_t mask_ = 0;
  int32_t count_ = 0;
};

extern template class ZTextBucketTable<ZStringPairArray>;
extern template class ZTextBucketTable<ZStringMapBucket>;

// Text to text.
class ZStringHashMap {
 public:
  // Inserts copies of both texts; never checks for an existing key.
  void Add(const ZString& key, const ZString& value);
  // The stored value text, or null; valid until that bucket next changes.
  // Never creates buckets.
  const ZString* Find(const ZString& key) const;
  // Releases every pair and all storage; the next Add starts afresh. This
  // is also the destructor.
  void Clear() { table_.Clear(true); }

  int32_t Count() const { return table_.Count(); }
  int32_t BucketCount() const { return table_.BucketCount(); }

 private:
  ZTextBucketTable<ZStringPairArray> table_;
};

// Text to one 8-byte value V: a pointer or a number. The values are stored
// as their 8 bytes, so every instance shares one compiled bucket table.
//
// Ownership of pointer values lies with the owner: Remove deletes the
// object (through its virtual destructor when it has one) unless keep;
// Clear and the destructor never touch values, so an owning registry
// deletes them first (ForEach). Number values are never deleted.
template <typename V = uint64_t>
class ZStringMap {
  static_assert(sizeof(V) <= sizeof(uint64_t) && std::is_trivially_copyable_v<V>,
                "a map value is a pointer or a number of at most 8 bytes");

 public:
  // The stored value, or V{} (null, 0) when the key is absent. Never creates
  // buckets; allocation-free.
  V Find(const ZString& key) const {
    const ZStringMapEntry* entry = table_.Find(key);
    return entry ? Unpack(entry->value) : V{};
  }
  // Inserts an entry; never checks for an existing key (callers wanting
  // unique keys look first).
  void Add(const ZString& key, V value) { table_.Insert(ZStringMapEntry{key, Pack(value)}); }
  // Removes one entry with that key, deleting a pointer value unless keep;
  // a missing key changes nothing.
  void Remove(const ZString& key, bool keep);
  // Empties the map; values are not touched and key texts are released
  // whatever `keep` says, the map being their only owner. `free` releases
  // the bucket array too. The next Add makes 32 fresh buckets.
  void Clear(bool keep, bool free) {
    (void)keep;
    table_.Clear(free);
  }
  // Calls f(key, value) for every entry, bucket by bucket.
  template <typename F>
  void ForEach(F&& f) const {
    table_.ForEach([&](const ZStringMapEntry& entry) { f(entry.key, Unpack(entry.value)); });
  }

  int32_t Count() const { return table_.Count(); }
  int32_t BucketCount() const { return table_.BucketCount(); }

 private:
  static uint64_t Pack(V value) {
    uint64_t word = 0;
    std::memcpy(&word, &value, sizeof value);
    return word;
  }
  static V Unpack(uint64_t word) {
    V value;
    std::memcpy(&value, &word, sizeof value);
    return value;
  }

  ZTextBucketTable<ZStringMapBucket> table_;
};

template <typename V>
void ZStringMap<V>::Remove(const ZString& key, bool keep) {
  (void)keep;  // numbers are never deleted
  ZStringMapBucket* bucket = nullptr;
  const int32_t index = table_.Locate(key, bucket);
  if (index < 0) return;
  const V value = Unpack((*bucket)[index].value);
  table_.RemoveAt(*bucket, index);
  if constexpr (std::is_pointer_v<V>) {
    static_assert(!std::is_void_v<std::remove_cv_t<std::remove_pointer_t<V>>>, "cannot delete through void*");
    if (!keep && value) delete value;
  }
}
