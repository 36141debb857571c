// The small table of platform records that a control (16 entries), a
// cursor image and a caption button descriptor (8 entries) carry: entries
// of a 32-bit four-character tag (-1 free), a kind (kOwned: an object the
// table deletes; kPlain: a plain value; kRemoved after removal) and a
// 64-bit value, filled by open addressing from a home entry the tag gives.
//
//   Home    the exclusive-or of the tag's four bytes, modulo the size
//   Find    every entry from home on, wrapping (free ones do not stop it)
//   Insert  the first free entry from home on; a full table raises
//           ZException and takes nothing (an owned object stays the
//           caller's)
//   Remove  tag freed, an owned object deleted, kind kRemoved
//
// One thread (the GUI thread) at a time.
#pragma once

#include <cstdint>

#include "core/ZException.h"
#include "core/ZString.h"

class ZPlatformData {
 public:
  virtual ~ZPlatformData() = default;
};

template <int N>
class ZPlatformDataTable {
  static_assert(N > 0 && (N & (N - 1)) == 0, "a power of two entries");

 public:
  static constexpr int32_t kFree = -1;
  enum Kind : int32_t { kRemoved = 0, kPlain = 1, kOwned = 2 };
  struct Entry {
    int32_t tag = kFree;
    int32_t kind = kRemoved;
    int64_t value = 0;
  };

  ZPlatformDataTable() = default;
  ~ZPlatformDataTable() {
    for (Entry& e : entries_)
      if (e.tag != kFree) Release(e);
  }
  ZPlatformDataTable(const ZPlatformDataTable&) = delete;
  ZPlatformDataTable& operator=(const ZPlatformDataTable&) = delete;

  static int32_t Home(int32_t tag) {
    const uint32_t t = static_cast<uint32_t>(tag);
    return static_cast<int32_t>(((t ^ (t >> 8) ^ (t >> 16) ^ (t >> 24)) & 0xFF) % N);
  }

  // The entry's index, or -1.
  int32_t Find(int32_t tag) const {
    const int32_t home = Home(tag);
    for (int32_t k = 0; k < N; ++k) {
      const int32_t i = (home + k) % N;
      if (entries_[i].tag == tag) return i;
    }
    return -1;
  }
  // The owned object under the tag, or null.
  ZPlatformData* FindObject(int32_t tag) const {
    const int32_t i = Find(tag);
    return i < 0 || entries_[i].kind != kOwned ? nullptr : reinterpret_cast<ZPlatformData*>(entries_[i].value);
  }

  // The entry's index.
  int32_t Insert(int32_t tag, int32_t kind, int64_t value) {
    const int32_t home = Home(tag);
    for (int32_t k = 0; k < N; ++k) {
      const int32_t i = (home + k) % N;
      if (entries_[i].tag != kFree) continue;
      entries_[i] = {tag, kind, value};
      return i;
    }
    throw ZException(ZString("The platform data table is full."));
  }
  int32_t InsertObject(int32_t tag, ZPlatformData* object) {
    return Insert(tag, kOwned, static_cast<int64_t>(reinterpret_cast<intptr_t>(object)));
  }

  void Remove(int32_t tag) {
    const int32_t i = Find(tag);
    if (i >= 0) Release(entries_[i]);
  }

  const Entry& At(int32_t i) const { return entries_[i]; }
  static constexpr int32_t Size() { return N; }

 private:
  static void Release(Entry& e) {
    e.tag = kFree;
    if (e.kind == kOwned) delete reinterpret_cast<ZPlatformData*>(e.value);
    e.kind = kRemoved;
    e.value = 0;
  }

  Entry entries_[N];
};
