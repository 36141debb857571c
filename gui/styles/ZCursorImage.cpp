/*
 * Keeps a small fixed table of tagged entries for a cursor, along with the bitmap it owns. Put and
 * Find probe the same way, so a tag must be looked up from the start entry it was stored from.
 * Single entries are never left free behind others: Put refills at once what it frees, and only
 * Clear empties the table.
 */
#include "gui/styles/ZCursorImage.h"

#include "graphics/ZBitmap.h"

ZCursorImage::~ZCursorImage() { Clear(); }

void ZCursorImage::FreeEntry(Entry& entry) {
  if (entry.tag != kFree && entry.kind == kOwnedObject)
    delete reinterpret_cast<ZCursorAttachment*>(static_cast<uintptr_t>(entry.value));
  entry = Entry();
}

void ZCursorImage::Clear() {
  for (Entry& entry : table_) FreeEntry(entry);
  delete bitmap_;
  bitmap_ = nullptr;
}

void ZCursorImage::SetBitmap(ZBitmap* bitmap) {
  if (bitmap_ != bitmap) delete bitmap_;
  bitmap_ = bitmap;
}

int32_t ZCursorImage::Put(int32_t start, int32_t tag, int32_t kind, uint64_t value) {
  for (int32_t n = 0, i = start; n < kTableSize; ++n, i = (i + 1) % kTableSize) {
    Entry& entry = table_[i];
    if (entry.tag != kFree && entry.tag != tag) continue;
    // Storing the same owned object again must not delete it, so only a differing kind or value
    // frees the old one.
    if (entry.tag == tag && !(entry.kind == kind && entry.value == value)) FreeEntry(entry);
    entry.tag = tag;
    entry.kind = kind;
    entry.value = value;
    return i;
  }
  return -1;
}

int32_t ZCursorImage::Find(int32_t start, int32_t tag) const {
  for (int32_t n = 0, i = start; n < kTableSize; ++n, i = (i + 1) % kTableSize) {
    if (table_[i].tag == tag) return i;
    if (table_[i].tag == kFree) return -1;
  }
  return -1;
}
