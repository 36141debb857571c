// A cursor picture of a style with its hot spot, and the small table in
// which the style and the window system keep what they attach to it (the
// style its cursor number under "Scri", the window system its platform
// cursor as an owned object).
//
// Table entries: {tag, -1 when free; kind, 1 a plain value, 2 an owned
// ZCursorAttachment deleted with the entry; value}. An entry is looked for
// from a start entry on, probing the next one (wrapping) until the tag or a
// free entry turns up.
//
// User-interface thread.
#pragma once

#include <cstdint>

class ZBitmap;

// What the window system hangs on a cursor record and owns through it.
class ZCursorAttachment {
 public:
  virtual ~ZCursorAttachment() = default;
};

class ZCursorImage {
 public:
  static constexpr int32_t kTableSize = 8;
  static constexpr int32_t kFree = -1;
  static constexpr int32_t kPlainValue = 1;
  static constexpr int32_t kOwnedObject = 2;

  struct Entry {
    int32_t tag = kFree;
    int32_t kind = 0;
    uint64_t value = 0;
  };

  ZCursorImage() = default;
  virtual ~ZCursorImage();
  ZCursorImage(const ZCursorImage&) = delete;
  ZCursorImage& operator=(const ZCursorImage&) = delete;

  // Frees every used entry (deleting owned objects), marks all free and
  // deletes the bitmap.
  void Clear();
  // Takes the bitmap over.
  void SetBitmap(ZBitmap* bitmap);
  ZBitmap* Bitmap() const { return bitmap_; }

  // Stores {tag, kind, value} in the entry that holds the tag, else in the
  // first free one from `start` on; an owned object that it replaces is
  // deleted. Returns the entry, or -1 when every entry holds another tag.
  int32_t Put(int32_t start, int32_t tag, int32_t kind, uint64_t value);
  // The entry holding the tag, looked for from `start`; -1 when none.
  int32_t Find(int32_t start, int32_t tag) const;
  const Entry& EntryAt(int32_t index) const { return table_[index]; }

  int16_t hotSpotX = 0;
  int16_t hotSpotY = 0;
  // Pixels of a lower alpha are transparent in a platform cursor.
  int32_t alphaThreshold = 0;

 private:
  void FreeEntry(Entry& entry);

  ZBitmap* bitmap_ = nullptr;
  Entry table_[kTableSize];
};
