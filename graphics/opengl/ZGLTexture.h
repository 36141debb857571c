// The OpenGL drawer's texture cache: one GL texture per bitmap or coverage
// mask, held in the picture's header (the ZOpenGLTexture that the picture
// owns and deletes), with sub-textures for regions that are tiled or lie in
// a bitmap too large for one texture.
//
// A texture is made and uploaded on the first draw of its picture and
// reused until the picture's changed mark is set; the next draw then
// uploads again and drops the sub-textures. Drivers without
// non-power-of-two textures get padded textures (the border pixels
// repeated) and a coordinate scale, or, tiled, a resampled copy.
//
// Every texture object is kept in a process-wide registry, so that the
// drawer's shutdown can delete them all. A destroyed texture's GL name is
// only queued (pictures die anywhere, with no context current) and deleted
// by DeletePending with a context current; the queue is the one piece of
// state under a lock. Everything else is GUI-thread only.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZOpenGLTexture.h"

class ZAlphaMask;
class ZBitmap;
class ZBitmapBase;

class ZGLTexture : public ZOpenGLTexture {
 public:
  static constexpr uint8_t kUploaded = 0x01;
  static constexpr uint8_t kSharp = 0x02;

  // Generates a GL name in the current context; registers the object.
  ZGLTexture();
  // Unregisters; queues the GL name while the global context exists;
  // deletes the sub-textures.
  ~ZGLTexture() override;
  ZGLTexture(const ZGLTexture&) = delete;
  ZGLTexture& operator=(const ZGLTexture&) = delete;

  // The uploaded texture of a whole bitmap; null for an empty one.
  static ZGLTexture* Get(ZBitmap& bitmap, bool repeat);
  // A texture for a region of a bitmap. Without repeat and with a bitmap
  // that fits one texture, the whole bitmap's texture with the region
  // unchanged; otherwise a sub-texture of the region's own, and without
  // repeat the region becomes that sub-texture's whole area. Null on
  // failure.
  static ZGLTexture* Get(ZBitmap& bitmap, ZRect& region, bool repeat);
  // The alpha texture of a coverage mask; null for an empty one.
  static ZGLTexture* Get(ZAlphaMask& mask);

  // Deletes every queued GL name in one call; needs a current context.
  static void DeletePending();

  // Process-wide state the drawer sets up: the non-power-of-two flag and
  // the maximum texture size.
  static bool NonPowerOfTwo();
  static void SetNonPowerOfTwo(bool allowed);
  static int32_t MaxTextureSize();
  static void SetMaxTextureSize(int32_t size);
  // Whether a destroyed texture's name is queued (the global context
  // exists).
  static void SetQueueing(bool queueing);

  // The registry, newest last (the drawer's shutdown empties it).
  static int32_t RegisteredCount();
  static ZGLTexture* Registered(int32_t index);
  // Uploads made since the process started (bitmaps and masks).
  static int64_t UploadCount();
  // Names waiting in the deletion queue.
  static int32_t PendingCount();

  // A dimension rounded up to a power of two; values below 3 stay.
  static int32_t PowerOfTwoAbove(int32_t value);

  uint32_t Name() const { return name_; }
  uint8_t Flags() const { return flags_; }
  bool IsSharp() const { return (flags_ & kSharp) != 0; }
  int32_t SourceWidth() const { return sourceWidth_; }
  int32_t SourceHeight() const { return sourceHeight_; }
  int32_t TextureWidth() const { return textureWidth_; }
  int32_t TextureHeight() const { return textureHeight_; }
  double ScaleU() const { return scaleU_; }
  double ScaleV() const { return scaleV_; }
  const ZRect& Region() const { return region_; }
  const ZBitmap* OwnerBitmap() const { return ownerBitmap_; }
  const ZAlphaMask* OwnerMask() const { return ownerMask_; }
  int32_t SubTextureCount() const { return children_.Count(); }
  const ZGLTexture* SubTexture(int32_t index) const { return children_[index]; }

  // The texture coordinates of a region of the source:
  // u = x * scaleU / sourceWidth, v = y * scaleV / sourceHeight, with the
  // right and bottom edges one past the region.
  void RegionCoordinates(const ZRect& region, double& uLeft, double& vTop, double& uRight,
                         double& vBottom) const;

  // Clears the owner pointer of the picture whose header holds this
  // texture and deletes it through that header (the drawer's shutdown).
  void DetachFromOwner();

 private:
  // The picture's texture, made or reset when the picture changed: true
  // when it was reset (its upload is due); false with an existing one, or
  // with null for an empty picture.
  static bool CreateDescriptor(ZBitmapBase& picture, ZGLTexture*& descriptor);
  void Upload(const ZBitmap& bitmap, bool repeat);
  void UploadMask(const ZAlphaMask& mask);
  static void SetParameters(bool repeat);
  void DeleteChildren();
  int32_t FindChild(const ZRect& region) const;
  int32_t InsertChild(ZGLTexture* child);

  ZBitmap* ownerBitmap_ = nullptr;
  ZAlphaMask* ownerMask_ = nullptr;
  uint32_t name_ = 0;
  uint8_t flags_ = 0;
  int32_t sourceWidth_ = 0;
  int32_t sourceHeight_ = 0;
  int32_t textureWidth_ = 0;
  int32_t textureHeight_ = 0;
  double scaleU_ = 1.0;
  double scaleV_ = 1.0;
  ZRect region_;
  ZArray<ZGLTexture*, 0> children_;
};
