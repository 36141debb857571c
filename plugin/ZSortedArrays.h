// Sorted record arrays with four entries inline: the buckets of the plug-in
// object's name-to-row and parameter-to-row indices.
//
//   ZSortedKeyArray::Insert    ascending int64 keys; equal keys go before
//                              the existing one; linear scan up to 7
//                              entries, halving search above; returns the
//                              position
//   ZSortedKeyArray::Find      position of the first entry with the key, -1
//   ZSortedNameArray::Insert   names ordered as byte strings; the new entry
//                              goes before the first name not less than its
//                              own; above 7 entries it is appended when the
//                              last name is not greater, else placed by
//                              FindInsertPosition after equal names
//   ZSortedNameArray::FindInsertPosition
//                              halving search over first .. last; -1 when
//                              last < first
//   ZSortedNameArray::Find     position of an entry with exactly the name,
//                              -1
//   SetCapacity                4 entries inline, more on the heap
//
// Inserting may allocate; finding neither allocates nor locks.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

struct ZKeyRecord {
  int64_t key;
  int32_t value;
};

struct ZNameRecord {
  const char* name;  // NUL-terminated, not owned
  uint32_t hash;
  int32_t value;
};

class ZSortedKeyArray {
 public:
  int32_t Insert(const ZKeyRecord& record);
  int32_t Find(int64_t key) const;
  void SetCapacity(int32_t capacity) { entries_.SetCapacity(capacity); }
  int32_t Count() const { return entries_.Count(); }
  const ZKeyRecord& operator[](int32_t i) const { return entries_[i]; }
  void Free() { entries_.Free(); }

 private:
  ZArray<ZKeyRecord, 4> entries_;
};

class ZSortedNameArray {
 public:
  int32_t Insert(const ZNameRecord& record);
  int32_t FindInsertPosition(int32_t first, int32_t last, const char* name, bool afterEqual) const;
  int32_t Find(const char* name) const;
  void SetCapacity(int32_t capacity) { entries_.SetCapacity(capacity); }
  int32_t Count() const { return entries_.Count(); }
  const ZNameRecord& operator[](int32_t i) const { return entries_[i]; }
  void Free() { entries_.Free(); }

 private:
  ZArray<ZNameRecord, 4> entries_;
};
