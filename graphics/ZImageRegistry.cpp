/*
 * Keeps images by name, with their sizes known early and their pixels decoded late where the
 * format allows it. An Init method records where an entry's pixels come from (memory, a zimg file
 * or another entry), and GetBitmap later decodes them and applies the entry's filter. The
 * registry's table owns the named entries, while lists mostly borrow them. LoadImageSeries fills a
 * list through Find, and GetBitmapForSize then picks from it by width, adding a halved copy when
 * that suits. Borrowed pointers tie these together, so a registry must not be cleared while lists
 * or filtered variants still use its entries.
 */
#include "graphics/ZImageRegistry.h"

#include <memory>
#include <utility>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "graphics/ZBitmapHalving.h"
#include "system/ZBlockStream.h"
#include "system/ZFile.h"
#include "system/ZFileStream.h"

namespace {

bool RegistryExtensionIsZimg(const ZString& extension) {
  const ZString zimg("zimg");
  return extension.Length() == zimg.Length() && extension.CompareNoCase(0, zimg, 0, zimg.Length()) == 0;
}

// A file of another format than zimg, loaded at once with the filter.
void LoadImageFileNow(ZBitmap& bitmap, const ZString& path, const ZColorFilter& filter) {
  bitmap.LoadFile(path);
  bitmap.ApplyColorFilter(filter);
}

}  // namespace

// --- ZImageEntry

void ZImageEntry::InitFromData(const uint8_t* data, int32_t size, const ZColorFilter& filter) {
  loaded_ = false;
  source_ = nullptr;
  // The bytes are kept by pointer, not copied, and are read again at each decode, so they must
  // outlive the entry.
  data_ = data;
  size_ = size < 0 ? 0 : size;
  filter_ = filter;
  ZBlockStream stream;
  stream.Attach(data, size_);
  bitmap_.ReadZIMGSize(stream);
}

void ZImageEntry::InitFromFile(const ZString& path, const ZColorFilter& filter) {
  const ZString extension = ZFile::ExtractExtension(path);
  // A name without an extension tries zimg first, then png: "button" looks for "button.zimg" and
  // falls back to "button.png".
  if (!extension.IsEmpty() && !RegistryExtensionIsZimg(extension)) {
    LoadImageFileNow(bitmap_, path, filter);
    loaded_ = true;
    // The empty path marks an entry with nothing to decode from again; Unload and
    // HalveWithoutLoading both test for it.
    path_ = ZString();
    return;
  }
  loaded_ = false;
  filter_ = filter;
  path_ = path;
  if (extension.IsEmpty()) path_.Append(ZString(".zimg"));
  if (ZFile::FileExists(path_)) {
    bitmap_.ReadZIMGSizeFromFile(path_);
    return;
  }
  path_ = ZFile::ChangeExtension(path_, ZString("png"));
  LoadImageFileNow(bitmap_, path_, filter);
  loaded_ = true;
}

void ZImageEntry::InitFromSource(ZImageEntry* source, const ZColorFilter& filter) {
  loaded_ = false;
  // Borrowed: the source must live at least until this entry has decoded its copy.
  source_ = source;
  filter_ = filter;
  bitmap_.StateSizeWithoutPixels(source->Bitmap().Width(), source->Bitmap().Height());
}

void ZImageEntry::InitHalfOf(const ZBitmap& bitmap) {
  loaded_ = true;
  bitmap_.HalveFrom(bitmap);
}

ZBitmap& ZImageEntry::GetBitmap() {
  if (loaded_) return bitmap_;
  // Set before decoding, so a failed load throws once and later calls return the bitmap without
  // another try.
  loaded_ = true;
  // The size stated before loading must not pass for loaded pixels.
  bitmap_.Free();
  try {
    if (source_) {
      // This decodes the source too if needed and leaves it loaded. The copy includes the source's
      // own filter, with this entry's filter applied on top.
      bitmap_.CopyFrom(source_->GetBitmap());
    } else if (data_) {
      ZBlockStream stream;
      stream.Attach(data_, size_);
      bitmap_.LoadZIMG(stream);
    } else {
      bitmap_.LoadZIMGFile(path_);
    }
  } catch (const ZException&) {
    if (source_) throw ZException(ZString("Error loading image from a copy."));
    if (data_) throw ZException(ZString("Error loading image from a data storage."));
    ZFormatter formatter(ZString("Error loading image {0}."));
    formatter.AddString(path_);
    throw ZException::FromFormatter(ZString(), formatter, kErrorGeneral);
  }
  bitmap_.ApplyColorFilter(filter_);
  return bitmap_;
}

// Reduces the stored picture while inflating it, so the full size is never
// held. False when it cannot (another format, an odd side) or the bytes
// fail: the caller then decodes the full picture, which reports a failure
// as GetBitmap does.
bool ZImageEntry::HalveWithoutLoading(ZBitmap& half) const {
  // A filter has to act on the full pixels before they are halved, and a variant has no stored
  // bytes of its own, so both take the full decode.
  if (loaded_ || source_ || !filter_.IsNeutral() || (!data_ && path_.IsEmpty())) return false;
  try {
    if (data_) {
      ZBlockStream stream;
      stream.Attach(data_, size_);
      return zbitmap::LoadZimgHalved(half, stream);
    }
    ZFileStream file;
    file.OpenRegularFile(path_, ZBitmap::kMaxImageFileBytes);
    return zbitmap::LoadZimgHalved(half, file);
  } catch (const ZException&) {
    half.Free();
    return false;
  }
}

ZImageEntry* ZImageEntry::MakeHalf() {
  // The half is made once and owned by this entry, so the returned pointer is valid only as long
  // as the entry is.
  if (half_) return half_.get();
  auto half = std::make_unique<ZImageEntry>();
  if (HalveWithoutLoading(half->bitmap_)) {
    half->loaded_ = true;
  } else {
    // A picture decoded only to be halved goes again: the window holds the
    // size it draws at (an editor's 2x art at 1x holds a quarter of the
    // pixels), and a later ask for the full size decodes it anew.
    const bool wasLoaded = loaded_;
    half->InitHalfOf(GetBitmap());
    if (!wasLoaded) Unload();
  }
  half_ = std::move(half);
  return half_.get();
}

bool ZImageEntry::Unload() {
  if (!loaded_ || (source_ == nullptr && data_ == nullptr && path_.IsEmpty())) return false;
  // The size stays stated, so GetBitmapForSize can still compare widths without decoding.
  bitmap_.StateSizeWithoutPixels(bitmap_.Width(), bitmap_.Height());
  loaded_ = false;
  return true;
}

// --- ZImageList

ZImageList::~ZImageList() {
  for (ZImageEntry* entry : owned_) delete entry;
}

void ZImageList::Insert(int32_t index, ZImageEntry* entry, bool owned) {
  // Out-of-range positions are clamped: in a list of three, -1 inserts at the front and 9 appends.
  if (index < 0) index = 0;
  if (index > entries_.Count()) index = entries_.Count();
  entries_.InsertAt(index, entry);
  if (owned) owned_.Add(entry);
}

// --- ZImageRegistry

ZImageRegistry& ZImageRegistry::Global() {
  static ZImageRegistry registry;
  return registry;
}

void ZImageRegistry::Register(const ZString& name, const uint8_t* data, int32_t size) {
  // The unique_ptr frees the entry if reading the size throws; after release the table owns it.
  auto entry = std::make_unique<ZImageEntry>();
  entry->InitFromData(data, size, ZColorFilter());
  Add(name, entry.release());
}

void ZImageRegistry::Add(const ZString& name, ZImageEntry* entry) { table_.Add(name, entry); }

void ZImageRegistry::Clear() {
  table_.ForEach([](const ZString&, ZImageEntry* entry) { delete entry; });
  table_.Clear(false, true);
}

bool ZImageRegistry::Find(ZImageList& list, const ZString& name, ZImageRegistry* local, const ZColorFilter& filter,
                          const ZString& folder) {
  // A local entry hides a global one of the same name.
  ZImageEntry* entry = local ? local->FindEntry(name) : nullptr;
  if (!entry) entry = Global().FindEntry(name);
  if (!entry) {
    // A file is loaded only with a local registry, which becomes the new entry's owner.
    if (!local || folder.IsEmpty()) return false;
    auto fresh = std::make_unique<ZImageEntry>();
    try {
      // Loaded with a neutral filter, so that this one entry can serve as the source of every
      // filtered variant.
      fresh->InitFromFile(ZFile::JoinPath(folder, name), ZColorFilter());
    } catch (const ZException&) {
      return false;
    }
    entry = fresh.release();
    local->Add(name, entry);
  }
  if (local && !filter.IsNeutral()) {
    // Variants are cached under the name, "#" and the filter's key, so a repeated request shares
    // one entry.
    ZString variantName = name;
    variantName.Append(ZString("#"));
    variantName.Append(filter.GetKey());
    ZImageEntry* variant = local->FindEntry(variantName);
    if (!variant) variant = Global().FindEntry(variantName);
    if (!variant) {
      auto fresh = std::make_unique<ZImageEntry>();
      fresh->InitFromSource(entry, filter);
      variant = fresh.release();
      local->Add(variantName, variant);
    }
    entry = variant;
  }
  // Each find goes to the front, so a series ends up with its last number first.
  list.Insert(0, entry, false);
  return true;
}

// Adds the named image, then counts upward until a number is not found. "icon" continues with
// "icon2", "icon7" with "icon8", and "42" with "43", since its first character stays in the
// prefix.
void ZImageRegistry::LoadImageSeries(ZImageList& list, const ZString& name, ZImageRegistry* local,
                                     const ZColorFilter& filter, const ZString& folder) {
  if (name.IsEmpty() || !Find(list, name, local, filter, folder)) return;
  // The trailing digits, never including the first character.
  int32_t start = name.Length();
  while (start > 1 && name.At(start - 1) >= u'0' && name.At(start - 1) <= u'9') --start;
  int64_t number = 1;
  ZString prefix = name;
  if (start < name.Length()) {
    number = 0;
    for (int32_t i = start; i < name.Length(); ++i)
      if (number <= kSeriesLimit) number = number * 10 + (name.At(i) - u'0');  // held above the limit, never overflowing
    prefix = name.Mid(0, start);
  }
  for (int64_t n = number + 1; n <= kSeriesLimit; ++n) {
    ZString next = prefix;
    next.Append(FormatInteger(n, 10, 0, u' '));
    if (!Find(list, next, local, filter, folder)) break;
  }
}

ZBitmap& ZImageRegistry::GetBitmapForSize(ZImageList& list, int32_t width, bool allowHalving) {
  const int32_t count = list.Count();
  if (count == 0) throw ZException(ZString("Image list is empty."));
  for (int32_t i = 0; i < count; ++i) {
    ZImageEntry* entry = list.At(i);
    const int32_t w = entry->Bitmap().Width();
    const int32_t h = entry->Bitmap().Height();
    if (w < 8) continue;
    // Two pixels of shortfall are accepted: a 48-pixel image serves a request for 50, but not 51.
    // The last entry is taken however narrow, unless it is under 8 pixels.
    if (i != count - 1 && w + 2 < width) continue;
    // Only the front entry is halved, and only with even sides. At width 64 it is halved for
    // requests up to 34 (32 + 2); a request for 35 gets the full picture.
    if (!allowHalving || i != 0 || w / 2 + 2 < width || (w & 1) || (h & 1)) return entry->GetBitmap();
    ZImageEntry* half = entry->MakeHalf();
    // The full-size entry owns the half, so the list only borrows it. Placed in front, it is the
    // first candidate on the next call.
    list.Insert(0, half, false);
    return half->GetBitmap();
  }
  // Reached when every entry is narrower than 8 pixels.
  return list.At(count - 1)->GetBitmap();
}
