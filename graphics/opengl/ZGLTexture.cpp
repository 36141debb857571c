/*
 * Turns bitmaps and alpha masks into OpenGL textures that stay attached to their picture until it
 * changes. Get asks CreateDescriptor for the attached texture, uploads the pixels when they are
 * missing or stale, and ends in SetParameters, which throws if OpenGL refused them. A part of a
 * bitmap that is too large or must repeat gets a texture of its own, kept as a sorted child of the
 * bitmap's texture. One shared record holds the registry, the size limits and the queue of names
 * to delete. Destructors only queue names, so DeletePending has to be called with the context
 * current to release them.
 */
#include "graphics/opengl/ZGLTexture.h"

#include <cstring>
#include <vector>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/opengl/ZGLEntryPoints.h"

namespace {

// One record serves all textures. queueLock guards the queue alone.
struct ZGLTextureShared {
  ZArray<ZGLTexture*, 0> registry;
  ZCriticalSection queueLock;
  ZAlignedArray<uint32_t, 0> queue;
  // While this is false, a destroyed texture's name is dropped without being queued.
  bool queueing = false;
  // Assumed true until SetNonPowerOfTwo says otherwise or Upload has such a size refused.
  bool nonPowerOfTwo = true;
  // The largest int32_t, in effect no limit, until SetMaxTextureSize is called.
  int32_t maxTextureSize = 2147483647;
  // Counts attempts: it is raised before the pixels are handed to OpenGL, so failed uploads are
  // included.
  int64_t uploads = 0;
};

ZGLTextureShared& TextureShared() {
  static ZGLTextureShared shared;
  return shared;
}

// Texture rows of padW x padH built from a w x h source: row y is source
// row min(y, h - 1), and columns at or beyond w repeat the row's last one.
template <typename T>
void PadRows(const T* source, int32_t w, int32_t h, int32_t padW, int32_t padH, std::vector<T>& out) {
  // Needs w and h of at least 1 and padW no less than w. Repeating the border keeps linear
  // filtering at the picture's edge from mixing in foreign texels: a row a b c padded to 4 becomes
  // a b c c.
  out.resize(static_cast<size_t>(padW) * static_cast<size_t>(padH));
  for (int32_t y = 0; y < padH; ++y) {
    const T* row = source + static_cast<int64_t>(y < h ? y : h - 1) * w;
    T* target = out.data() + static_cast<int64_t>(y) * padW;
    std::memcpy(target, row, sizeof(T) * static_cast<size_t>(w));
    for (int32_t x = w; x < padW; ++x) target[x] = row[w - 1];
  }
}

// A strict order over all four sides, so two regions are equal exactly when neither is less.
// FindChild relies on this, and InsertChild must sort by the same order.
bool RegionLess(const ZRect& a, const ZRect& b) {
  if (a.left != b.left) return a.left < b.left;
  if (a.top != b.top) return a.top < b.top;
  if (a.right != b.right) return a.right < b.right;
  return a.bottom < b.bottom;
}

}  // namespace

ZGLTexture::ZGLTexture() {
  // Creating the name needs a current context. Children register here too, so the registry can
  // hold more textures than there are pictures.
  glGenTextures(1, &name_);
  TextureShared().registry.Add(this);
}

ZGLTexture::~ZGLTexture() {
  ZGLTextureShared& shared = TextureShared();
  for (int32_t i = 0; i < shared.registry.Count(); ++i) {
    if (shared.registry[i] == this) {
      shared.registry.RemoveAt(i);
      break;
    }
  }
  // No OpenGL call is made here, so a picture can be destroyed while no context is current; the
  // name waits for DeletePending.
  if (shared.queueing && name_ != 0) {
    ZLockRefGuard guard(shared.queueLock);
    shared.queue.Add(name_);
  }
  // Runs after the guard's scope has ended, because each child's destructor takes queueLock
  // itself.
  DeleteChildren();
}

bool ZGLTexture::NonPowerOfTwo() { return TextureShared().nonPowerOfTwo; }
void ZGLTexture::SetNonPowerOfTwo(bool allowed) { TextureShared().nonPowerOfTwo = allowed; }
int32_t ZGLTexture::MaxTextureSize() { return TextureShared().maxTextureSize; }
void ZGLTexture::SetMaxTextureSize(int32_t size) { TextureShared().maxTextureSize = size; }
void ZGLTexture::SetQueueing(bool queueing) { TextureShared().queueing = queueing; }
int32_t ZGLTexture::RegisteredCount() { return TextureShared().registry.Count(); }
// The index is a position in the registry, which shifts when a texture is destroyed.
ZGLTexture* ZGLTexture::Registered(int32_t index) { return TextureShared().registry[index]; }
int64_t ZGLTexture::UploadCount() { return TextureShared().uploads; }

int32_t ZGLTexture::PendingCount() {
  ZGLTextureShared& shared = TextureShared();
  ZLockRefGuard guard(shared.queueLock);
  return shared.queue.Count();
}

int32_t ZGLTexture::PowerOfTwoAbove(int32_t value) {
  // Values below 3 are returned as they are; a power of two is kept, so 4 stays 4 and 5 becomes 8.
  // The loop stops at 1 << 30, before the shift could overflow.
  if (value < 3) return value;
  int32_t p = 4;
  while (p < value && p < (1 << 30)) p <<= 1;
  return p;
}

void ZGLTexture::DeletePending() {
  ZGLTextureShared& shared = TextureShared();
  ZLockRefGuard guard(shared.queueLock);
  if (shared.queue.Count() > 0) {
    glDeleteTextures(shared.queue.Count(), shared.queue.Data());
    // Emptied under the same lock, so that no name is deleted twice; OpenGL may already have given
    // it to a new texture.
    shared.queue.SetCount(0);
  }
}

void ZGLTexture::RegionCoordinates(const ZRect& region, double& uLeft, double& vTop, double& uRight,
                                   double& vBottom) const {
  // Scales source pixels to texture coordinates, leaving out the padding. A source 100 wide in a
  // 128 wide texture has scaleU_ 0.78125, so a region from 0 to 49 ends at 50 / 128 = 0.390625. An
  // empty source yields zeros instead of a division by zero.
  const double su = sourceWidth_ > 0 ? scaleU_ / sourceWidth_ : 0.0;
  const double sv = sourceHeight_ > 0 ? scaleV_ / sourceHeight_ : 0.0;
  uLeft = region.left * su;
  uRight = (region.right + 1.0) * su;
  vTop = region.top * sv;
  vBottom = (region.bottom + 1.0) * sv;
}

void ZGLTexture::DetachFromOwner() {
  // This object may be gone when the method returns, so the caller must not use it again. For a
  // child, deleting the owner's texture deletes the parent, which deletes this child along with
  // its siblings.
  ZBitmapBase* owner = ownerBitmap_ != nullptr ? static_cast<ZBitmapBase*>(ownerBitmap_)
                                               : static_cast<ZBitmapBase*>(ownerMask_);
  if (owner != nullptr && owner->Texture() != nullptr) {
    // Deletes the picture's texture, which may be this one's parent.
    owner->DeleteTexture();
  } else {
    delete this;
  }
}

void ZGLTexture::DeleteChildren() {
  for (ZGLTexture* child : children_) delete child;
  children_.Free();
}

// Returns true when the caller has to upload. False means either an empty picture, with descriptor
// null, or a texture whose picture has not changed.
bool ZGLTexture::CreateDescriptor(ZBitmapBase& picture, ZGLTexture*& descriptor) {
  descriptor = nullptr;
  if (picture.IsEmpty()) return false;
  ZGLTexture* held = dynamic_cast<ZGLTexture*>(picture.Texture());
  if (picture.IsChanged() || held == nullptr) {
    picture.ClearChanged();
    if (held == nullptr) {
      // Replaces (and deletes) a texture object of any other kind.
      held = new ZGLTexture();
      picture.SetTexture(held);
    }
    held->region_ = picture.Bounds();
    // Changed pixels make both this texture and its children stale, since the children hold copies
    // of parts. The object and its name are reused.
    held->flags_ = static_cast<uint8_t>(held->flags_ & ~kUploaded);
    held->DeleteChildren();
    descriptor = held;
    return true;
  }
  descriptor = held;
  return false;
}

ZGLTexture* ZGLTexture::Get(ZBitmap& bitmap, bool repeat) {
  ZGLTexture* descriptor = nullptr;
  try {
    const bool reset = CreateDescriptor(bitmap, descriptor);
    if (descriptor == nullptr) return nullptr;
    // The flag is tested as well, because the region overload may have created this descriptor for
    // its children without uploading the whole bitmap.
    if (!reset && (descriptor->flags_ & kUploaded) != 0) return descriptor;
    descriptor->ownerBitmap_ = &bitmap;
    descriptor->Upload(bitmap, repeat);
  } catch (const ZException&) {
    // The texture keeps its uploaded mark and shows undefined texels until
    // the picture changes.
  } catch (...) {
    ZReportSystemException("ZOpenGLTexture::Get (create texture)");
  }
  // Returned even after a failed upload, so a non-null result does not prove that the texels
  // arrived.
  return descriptor;
}

ZGLTexture* ZGLTexture::Get(ZBitmap& bitmap, ZRect& region, bool repeat) {
  try {
    if (region.left == 0 && region.top == 0 && region.right + 1 == bitmap.Width() &&
        region.bottom + 1 == bitmap.Height()) {
      return Get(bitmap, repeat);
    }
    const int32_t maxSize = TextureShared().maxTextureSize;
    // The whole bitmap serves here, and region stays in the bitmap's own coordinates. Only a
    // repeating part, or a bitmap beyond the size limit, goes on to a child.
    if (!repeat && bitmap.Width() <= maxSize && bitmap.Height() <= maxSize) return Get(bitmap, false);
    if (region.IsEmpty()) return nullptr;
    ZGLTexture* descriptor = nullptr;
    // The result is not needed: if the bitmap changed, the old children are already deleted and
    // the search below finds none.
    CreateDescriptor(bitmap, descriptor);
    if (descriptor == nullptr) return nullptr;
    const int32_t found = descriptor->FindChild(region);
    ZGLTexture* child = found >= 0 ? descriptor->children_[found] : nullptr;
    if (child == nullptr) {
      child = new ZGLTexture();
      child->ownerBitmap_ = &bitmap;
      // Must be set before InsertChild, which sorts by it. Inserting before the upload gives the
      // child an owner that frees it even if the upload throws.
      child->region_ = region;
      descriptor->InsertChild(child);
      ZBitmap copy(region.Width(), region.Height());
      ZRect target{0, 0, region.Width() - 1, region.Height() - 1};
      int32_t sx = region.left;
      int32_t sy = region.top;
      copy.CopyRect(target, bitmap, sx, sy);
      child->Upload(copy, repeat);
    }
    // The child's texture starts at the region's corner, so (100, 50) to (163, 81) becomes (0, 0)
    // to (63, 31). A repeating caller sets its own region instead.
    if (!repeat) region = {0, 0, child->sourceWidth_ - 1, child->sourceHeight_ - 1};
    return child;
  } catch (const ZException&) {
    return nullptr;
  } catch (...) {
    ZReportSystemException("ZOpenGLTexture::Get");
    return nullptr;
  }
}

ZGLTexture* ZGLTexture::Get(ZAlphaMask& mask) {
  ZGLTexture* descriptor = nullptr;
  try {
    // No uploaded flag is needed as for bitmaps: masks have no region path, so an unchanged
    // descriptor has already been through UploadMask.
    if (!CreateDescriptor(mask, descriptor)) return descriptor;
    descriptor->ownerMask_ = &mask;
    descriptor->UploadMask(mask);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZOpenGLTexture::Get (create texture alphamask)");
  }
  return descriptor;
}

void ZGLTexture::Upload(const ZBitmap& bitmap, bool repeat) {
  ZGLTextureShared& shared = TextureShared();
  ++shared.uploads;
  // Marked before the upload can fail, so a refused picture is not tried again at each paint.
  flags_ = static_cast<uint8_t>((flags_ | kUploaded) & ~kSharp);
  if ((bitmap.Flags() & ZBitmapBase::kTextureFlag) != 0) flags_ |= kSharp;
  glBindTexture(GL_TEXTURE_2D, name_);
  const int32_t w = bitmap.Width();
  const int32_t h = bitmap.Height();
  sourceWidth_ = textureWidth_ = w;
  sourceHeight_ = textureHeight_ = h;
  scaleU_ = scaleV_ = 1.0;
  // A palette bitmap is drawn through a 32-bit copy.
  ZBitmap resolved;
  const uint32_t* pixels = bitmap.Pixels();
  if (pixels == nullptr) {
    resolved.Assign(bitmap);
    resolved.ResolvePalette();
    pixels = resolved.Pixels();
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (shared.nonPowerOfTwo) {
    // Clears errors left by earlier calls, so that the check after glTexImage2D speaks for that
    // call alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    if (glGetError() == GL_NO_ERROR) {
      SetParameters(repeat);
      return;
    }
    // Refused: every later texture and the off-screen buffer use powers
    // of two.
    shared.nonPowerOfTwo = false;
  }
  textureWidth_ = PowerOfTwoAbove(w);
  textureHeight_ = PowerOfTwoAbove(h);
  if (repeat) {
    ZBitmap tile;
    const ZBitmap* source = &bitmap;
    if (resolved.Pixels() != nullptr) source = &resolved;
    // Padding would show up in every repeat, so the tile is resampled to fill the texture. The
    // scale stays 1 and sourceWidth_ keeps the original size: a tile 30 wide becomes 32 texels,
    // yet pixels 0 to 29 still span 0 to 1.
    tile.ResampleFrom(*source, textureWidth_, textureHeight_, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth_, textureHeight_, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 tile.Pixels());
    SetParameters(true);
    return;
  }
  std::vector<uint32_t> padded;
  PadRows(pixels, w, h, textureWidth_, textureHeight_, padded);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth_, textureHeight_, 0, GL_BGRA, GL_UNSIGNED_BYTE,
               padded.data());
  scaleU_ = static_cast<double>(w) / textureWidth_;
  scaleV_ = static_cast<double>(h) / textureHeight_;
  SetParameters(false);
}

void ZGLTexture::UploadMask(const ZAlphaMask& mask) {
  ++TextureShared().uploads;
  flags_ = static_cast<uint8_t>((flags_ | kUploaded) & ~kSharp);
  if ((mask.Flags() & ZBitmapBase::kTextureFlag) != 0) flags_ |= kSharp;
  glBindTexture(GL_TEXTURE_2D, name_);
  const int32_t w = mask.Width();
  const int32_t h = mask.Height();
  sourceWidth_ = w;
  sourceHeight_ = h;
  textureWidth_ = PowerOfTwoAbove(w);
  textureHeight_ = PowerOfTwoAbove(h);
  // Masks use powers of two whatever nonPowerOfTwo says, and at least 4 texels a side. A 3 x 1
  // mask becomes 4 x 4, with scaleU_ 0.75 and scaleV_ 0.25.
  if (textureWidth_ < 4) textureWidth_ = 4;
  if (textureHeight_ < 4) textureHeight_ = 4;
  scaleU_ = static_cast<double>(w) / textureWidth_;
  scaleV_ = static_cast<double>(h) / textureHeight_;
  std::vector<uint8_t> padded;
  PadRows(mask.Coverage(), w, h, textureWidth_, textureHeight_, padded);
  while (glGetError() != GL_NO_ERROR) {
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, textureWidth_, textureHeight_, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
               padded.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  SetParameters(false);
}

void ZGLTexture::SetParameters(bool repeat) {
  // Must follow glTexImage2D with the texture still bound: the error read here is taken as the
  // upload's. Both ways out leave no texture bound.
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    glBindTexture(GL_TEXTURE_2D, 0);
    const char* text = zgl::ErrorText(error);
    ZString message = ZString::FromCString("Error loading OpenGL texture: ");
    message.Append(ZString::FromCString(text != nullptr ? text : "unknown error"));
    throw ZException(message);
  }
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Needed because the default minifying filter expects mipmaps; with only level 0 loaded the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glBindTexture(GL_TEXTURE_2D, 0);
}

int32_t ZGLTexture::FindChild(const ZRect& region) const {
  // A binary search, valid only while children_ is sorted by RegionLess. An exact match of all
  // four sides is required; an enclosing region does not count.
  int32_t low = 0;
  int32_t high = children_.Count() - 1;
  while (low <= high) {
    const int32_t mid = (low + high) / 2;
    const ZRect& r = children_[mid]->region_;
    if (RegionLess(r, region)) {
      low = mid + 1;
    } else if (RegionLess(region, r)) {
      high = mid - 1;
    } else {
      return mid;
    }
  }
  return -1;
}

int32_t ZGLTexture::InsertChild(ZGLTexture* child) {
  const int32_t count = children_.Count();
  const ZRect& region = child->region_;
  int32_t at = count;
  // Up to 7 children are scanned in turn. Beyond that, a region not less than the last is appended
  // at once, and others are bisected.
  if (count <= 7) {
    for (int32_t i = 0; i < count; ++i) {
      if (!RegionLess(children_[i]->region_, region)) {
        at = i;
        break;
      }
    }
  } else if (RegionLess(region, children_[count - 1]->region_)) {
    // Finds the first child not less than the region; the last one is known to be greater, so the
    // search ends on a valid index. With left sides 0, 10, ... 70 and a new 35, the range narrows
    // from 0-7 to 4-7, 4-5 and 4, just before 40.
    int32_t low = 0;
    int32_t high = count - 1;
    while (low < high) {
      const int32_t mid = (low + high) / 2;
      if (RegionLess(children_[mid]->region_, region)) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    at = low;
  }
  return children_.InsertAt(at, child);
}
