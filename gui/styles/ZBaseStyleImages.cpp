// The base style's pictures: the standard icons and cursors decoded from
// the built-in tables on first use, and the style library's bitmaps and
// masks.
#include <memory>

#include "core/ZException.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZBuiltInStyle.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZBlockStream.h"
#include "system/ZZlibStream.h"

namespace {

// The tag of a cursor record's number entry: "Scri" read little-endian.
constexpr int32_t kCursorNumberTag = 'S' | 'c' << 8 | 'r' << 16 | 'i' << 24;
constexpr int32_t kCursorNumberEntry = 3;
constexpr int32_t kCursorAlphaThreshold = 50;

// Below 1.0 and from 1.5 on, images are resampled; the common small
// enlargements keep the stored pixels.
bool RescalesImages(double scale) { return scale < 0.9999999999 || scale + 1e-10 >= 1.5; }

}  // namespace

// The mask is read through the inflater from the entry's own bytes, then resampled. Width and
// height fall back to the stored size separately, so 0 x 20 keeps the stored width and changes the
// height.
void ZDecodeBuiltInIcon(const ZBuiltInIcon& entry, int32_t width, int32_t height, ZAlphaMask& out) {
  ZBlockStream stored;
  stored.Attach(entry.data, entry.size);
  ZZlibStream inflater;
  inflater.Open(&stored, false, 0);
  ZAlphaMask decoded;
  decoded.Read(inflater);
  // Cleared here and again on the result, so out ends without this bit whatever the resampling
  // sets.
  decoded.SetFlags(static_cast<uint8_t>(decoded.Flags() & ~0x04));
  out.ResampleFrom(decoded, width > 0 ? width : decoded.Width(), height > 0 ? height : decoded.Height(), 2);
  out.SetFlags(static_cast<uint8_t>(out.Flags() & ~0x04));
}

// An empty mask means not decoded yet. Once filled it keeps its size, so new icon dimensions show
// only after the mask has been freed. Null answers a bad index; a failed decode still answers the
// mask's address.
ZAlphaMask* ZBaseStyle::GetStandardMask(int32_t index) {
  if (index < 0 || index >= kIconCount) return nullptr;
  ZAlphaMask& mask = masks_[index];
  if ((mask.Width() == 0 || mask.Height() == 0) && iconSet_ != nullptr) {
    try {
      ZDecodeBuiltInIcon(iconSet_[index], iconWidth_, iconHeight_, mask);
    } catch (const ZException&) {
      mask.Free();
    }
  }
  return &mask;
}

ZBitmap* ZBaseStyle::GetMessageBitmap(int32_t index) {
  return index >= 0 && index < kStyleMessageBitmapCount ? &messageBitmaps_[index] : nullptr;
}

// The bitmap pointer marks a loaded record. A failed load leaves it null, so the next call tries
// again, and the caller gets a record without a picture.
ZCursorImage* ZBaseStyle::GetCursor(int32_t number) {
  if (number < 0 || number >= kStyleCursorCount) return nullptr;
  ZCursorImage& record = cursors_[number];
  if (record.Bitmap() != nullptr) return &record;
  try {
    const ZBuiltInCursor& entry = ZBuiltInCursors()[number];
    ZBlockStream stored;
    stored.Attach(entry.data, entry.size);
    ZZlibStream inflater;
    inflater.Open(&stored, false, 0);
    // Owned here until loading succeeds, so an exception frees it; release() then hands it to the
    // record.
    auto bitmap = std::make_unique<ZBitmap>();
    bitmap->LoadTGA(inflater);
    bitmap->SetFlagByte(2);
    record.Clear();
    record.SetBitmap(bitmap.release());
    record.hotSpotX = static_cast<int16_t>(entry.hotSpotX);
    record.hotSpotY = static_cast<int16_t>(entry.hotSpotY);
    record.alphaThreshold = kCursorAlphaThreshold;
    record.Put(kCursorNumberEntry, kCursorNumberTag, ZCursorImage::kPlainValue, static_cast<uint64_t>(number));
  } catch (const ZException&) {
    record.SetBitmap(nullptr);
  }
  return &record;
}

// TGA is tried first, and JPEG gets a newly opened stream because the first was already read from.
// An error from the JPEG reader reaches the caller.
void ZBaseStyle::LoadBitmap(ZBitmap& bitmap, const ZString& name, bool rescale) {
  ZResourceLibrary& library = GetResources();
  if (library.HasResource(name)) {
    ZResource& resource = library.GetResource(name);
    try {
      bitmap.LoadTGA(resource.OpenStream());
    } catch (const ZException&) {
      bitmap.LoadJPEG(resource.OpenStream());
    }
  } else {
    // A missing resource still yields a bitmap with a size of at least one pixel.
    bitmap.SetSize(1, 1);
    bitmap.Fill(ZColor(0));
  }
  if (rescale && RescalesImages(GetScale())) bitmap.Resize(ScaleX(bitmap.Width()), ScaleY(bitmap.Height()), 0);
  bitmap.SetFlags(static_cast<uint8_t>(bitmap.Flags() & ~0x04));
}

// A read error stays inside, unlike in LoadBitmap, and a missing resource empties the mask.
void ZBaseStyle::LoadMask(ZAlphaMask& mask, const ZString& name, bool rescale) {
  ZResourceLibrary& library = GetResources();
  if (library.HasResource(name)) {
    try {
      mask.Read(library.GetResource(name).OpenStream());
    } catch (const ZException&) {
    }
  } else {
    mask.Free();
  }
  // Masks skip the RescalesImages test: at scale 1.25 a bitmap keeps its stored pixels while a
  // mask is resized.
  if (rescale && !mask.IsEmpty()) mask.Resize(ScaleX(mask.Width()), ScaleY(mask.Height()), 0);
  mask.SetFlags(static_cast<uint8_t>(mask.Flags() & ~0x04));
}
