// Named GUI images: the GUI asks for pictures by name and never opens image
// files itself.
//
// ZImageEntry is one image that knows where its pixels come from (an
// embedded ZIMG blob, a file, or another entry plus a colour filter) and
// loads them on first use; before that its bitmap states the image's size
// while holding no pixels, so controls compare sizes without decoding.
//
// ZImageRegistry maps names to entries (ZStringMap: 32 buckets of sorted
// pairs, names compared ignoring case; a name registered twice keeps both
// pairs and a lookup finds either). It owns its entries. One global
// registry holds the product's built-in images; each plug-in owns a local
// one (handed to it as a ZOwnedObject), into which folder images and
// filtered variants go.
//
// ZImageList is a control style's series of sizes of one image, ascending
// by width; it owns none of them. The half-size copy drawn in place of an
// entry belongs to that entry, so a built-in picture is decoded and
// halved once a process however many editors draw it.
//
// GUI thread only; no locks. Image loaders may run elsewhere and hand
// finished bitmaps over.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZArray.h"
#include "core/ZString.h"
#include "core/ZStringMap.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorFilter.h"
#include "params/ZOwnedObject.h"

class ZImageEntry {
 public:
  ZImageEntry() = default;
  ZImageEntry(const ZImageEntry&) = delete;
  ZImageEntry& operator=(const ZImageEntry&) = delete;

  // An embedded ZIMG blob (borrowed, read-only): reads only its header.
  // Raises "ZIMG file is corrupt." or the stream read error.
  void InitFromData(const uint8_t* data, int32_t size, const ZColorFilter& filter);
  // A file: another format than zimg loads now; a zimg file (the path
  // without extension gets ".zimg") reads only its size; without one, the
  // path's ".png" loads now. Raises what the load raises.
  void InitFromFile(const ZString& path, const ZColorFilter& filter);
  // A filtered copy of another entry, of its size; not loaded.
  void InitFromSource(ZImageEntry* source, const ZColorFilter& filter);
  // A loaded half-size reduction of a bitmap.
  void InitHalfOf(const ZBitmap& bitmap);

  // The bitmap, loaded on first use with the filter applied. A failed load
  // raises "Error loading image from a copy.", "... from a data storage."
  // or "Error loading image {0}." (the path) once; the entry stays loaded
  // and later calls return what was reached without a new attempt.
  ZBitmap& GetBitmap();
  // Forgets the decoded pixels of a loaded entry that can decode them
  // again (embedded data, a zimg file, a copy of another entry), keeping
  // its size: true when it did. Others (a half, a file of another format)
  // stay loaded.
  bool Unload();
  // The bitmap as it stands: before loading only its size is known.
  const ZBitmap& Bitmap() const { return bitmap_; }

  bool IsLoaded() const { return loaded_; }
  ZImageEntry* Source() const { return source_; }
  const ZString& Path() const { return path_; }
  const uint8_t* Data() const { return data_; }
  int32_t DataSize() const { return size_; }
  const ZColorFilter& Filter() const { return filter_; }
  // The half-size copy made from this entry's pixels, or null.
  ZImageEntry* Half() const { return half_.get(); }
  // The half-size copy, made from the pixels (loading them) on the first
  // ask; passes on the load's exception.
  ZImageEntry* MakeHalf();

 private:
  bool HalveWithoutLoading(ZBitmap& half) const;

  bool loaded_ = false;
  ZImageEntry* source_ = nullptr;  // not owned
  ZString path_;
  const uint8_t* data_ = nullptr;  // not owned
  int32_t size_ = 0;
  ZColorFilter filter_;
  ZBitmap bitmap_;
  std::unique_ptr<ZImageEntry> half_;
};

class ZImageList {
 public:
  ZImageList() = default;
  ZImageList(const ZImageList&) = delete;
  ZImageList& operator=(const ZImageList&) = delete;
  // Deletes the entries the list made; the others belong to registries.
  ~ZImageList();

  int32_t Count() const { return entries_.Count(); }
  bool IsEmpty() const { return entries_.IsEmpty(); }
  ZImageEntry* At(int32_t index) const { return entries_[index]; }
  // At the index clamped to 0 .. count; owned entries are deleted with the list.
  void Insert(int32_t index, ZImageEntry* entry, bool owned);

 private:
  ZArray<ZImageEntry*, 4> entries_;
  ZArray<ZImageEntry*, 4> owned_;
};

class ZImageRegistry : public ZOwnedObject {
 public:
  // The largest number of a numbered series.
  static constexpr int32_t kSeriesLimit = 63;

  ZImageRegistry() = default;
  ~ZImageRegistry() override { Clear(); }

  // The process-wide registry of built-in images; emptied when the library
  // unloads.
  static ZImageRegistry& Global();

  // A not-loaded entry for a ZIMG blob (borrowed: it must outlive the
  // registry) that learns its size from the header. Raises "ZIMG file is
  // corrupt." or the stream read error for a bad header, adding nothing.
  void Register(const ZString& name, const uint8_t* data, int32_t size);
  // Takes ownership of the entry.
  void Add(const ZString& name, ZImageEntry* entry);
  // The entry, or null; never allocates.
  ZImageEntry* FindEntry(const ZString& name) const { return table_.Find(name); }
  // Deletes every entry and frees the buckets.
  void Clear();

  int32_t Count() const { return table_.Count(); }
  // f(name, entry) for every pair, bucket by bucket (the OpenGL drawer's
  // shutdown walk over the global registry).
  template <typename F>
  void ForEach(F&& f) const {
    table_.ForEach(f);
  }

  // Puts the image of that name at the front of the list: from the local
  // registry, else the global one, else (with a local registry and a
  // folder) from folder/name.zimg or folder/name.png into the local
  // registry. With a local registry and a filter that is not neutral, the
  // filtered variant name#key takes its place (made once, into the local
  // registry). False, with nothing added, when the image does not exist or
  // its file does not load.
  static bool Find(ZImageList& list, const ZString& name, ZImageRegistry* local, const ZColorFilter& filter,
                   const ZString& folder);
  // The image and its numbered successors (Knob12: Knob13, ... up to
  // Knob63; a name without a number: X2 ... X63), stopping at the first
  // that is missing; the list ends up ordered by ascending width.
  static void LoadImageSeries(ZImageList& list, const ZString& name, ZImageRegistry* local,
                              const ZColorFilter& filter, const ZString& folder);
  // The bitmap to draw at a width from a non-empty list: the first entry at
  // least 8 wide whose width + 2 reaches the request (else the last one);
  // with allowHalving, a first entry of even sides at least twice as wide
  // as needed gives a half-size copy, kept at the front of the list. Loads
  // as needed and passes on the load's exception; an empty list raises
  // "Image list is empty.".
  static ZBitmap& GetBitmapForSize(ZImageList& list, int32_t width, bool allowHalving);

 private:
  ZStringMap<ZImageEntry*> table_;
};
