// An owning list of text pairs with a word each: caption, help text and
// command word of a context-menu item, for example.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZString.h"

struct ZTextPairEntry {
  ZString first;
  ZString second;
  uint64_t word = 0;
};

class ZTextPairList : public ZPointerArray<ZTextPairEntry> {
 public:
  using ZPointerArray<ZTextPairEntry>::Add;

  // Appends a new entry holding copies of both texts; returns its index.
  int32_t Add(const ZString& first, const ZString& second, uint64_t word);
  // Unless keep, deletes every entry (both texts released); with keep the
  // entries are only forgotten, for callers that handed them elsewhere.
  // `free` releases the pointer storage too; the count becomes 0.
  void Clear(bool keep, bool free) { DeleteAll(keep, free); }
  // The destructor deletes every entry and frees the storage.
};
