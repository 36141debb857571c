// The header that bitmaps and coverage masks share: size (the width is also
// the row stride), the inclusive clip rectangle, the changed mark from which
// the OpenGL drawer rebuilds its texture, eight extension slots and the
// owned texture.
//
// Flags: bit 0 the changed mark; bit 1 copied by the OpenGL drawer into the
// texture it builds (cleared here); bit 2 set by the constructor. The flag
// byte starts at 1 and the reserved word at 0; nothing here reads them.
//
// Extension slots hold objects attached by other parts (tag -1: empty; kind
// kOwned: the slot deletes its object). The destructor empties them and
// deletes the texture.
//
// GUI thread only; no locks.
#pragma once

#include <cstdint>

#include "graphics/ZDrawer.h"

class ZOpenGLTexture;

// What an extension slot owns: deleted through this base.
class ZBitmapExtension {
 public:
  virtual ~ZBitmapExtension() = default;
};

class ZBitmapBase {
 public:
  static constexpr int32_t kExtensionSlots = 8;
  static constexpr int32_t kEmptyTag = -1;
  static constexpr int32_t kOwned = 2;
  static constexpr uint8_t kChanged = 0x01;
  static constexpr uint8_t kTextureFlag = 0x02;
  static constexpr uint8_t kConstructedFlag = 0x04;

  ZBitmapBase() = default;
  ZBitmapBase(const ZBitmapBase&) = delete;
  ZBitmapBase& operator=(const ZBitmapBase&) = delete;
  virtual ~ZBitmapBase();

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool IsEmpty() const { return width_ < 1 || height_ < 1; }
  const ZRect& GetClip() const { return clip_; }
  // The whole picture, (0, 0, width - 1, height - 1).
  ZRect Bounds() const { return {0, 0, width_ - 1, height_ - 1}; }

  bool IsChanged() const { return (flags_ & kChanged) != 0; }
  void SetChanged() { flags_ |= kChanged; }
  void ClearChanged() { flags_ &= static_cast<uint8_t>(~kChanged); }
  uint8_t Flags() const { return flags_; }
  void SetFlags(uint8_t flags) { flags_ = flags; }
  uint8_t FlagByte() const { return flagByte_; }
  // The style marks the bitmaps it decodes for cursors with 2.
  void SetFlagByte(uint8_t value) { flagByte_ = value; }
  uint64_t Reserved() const { return reserved_; }

  // A high-resolution image is shown at its size scaled by the display
  // scale and divided by its own integer scale factor (style images use
  // 2); an ordinary image at its pixel size.
  bool IsHighResolution() const { return highResolution_; }
  int32_t ScaleFactor() const { return scaleFactor_; }
  void SetHighResolution(bool on, uint8_t factor) {
    highResolution_ = on;
    scaleFactor_ = factor > 0 ? factor : 1;
  }

  // Size 0 x 0 and the empty clip; frees nothing.
  void ClearSize();

  // The texture is owned: SetTexture deletes the one held before.
  ZOpenGLTexture* Texture() const { return texture_; }
  void SetTexture(ZOpenGLTexture* texture);
  void DeleteTexture() { SetTexture(nullptr); }
  // Hands the texture over without deleting it; the field becomes null.
  ZOpenGLTexture* TakeTexture() {
    ZOpenGLTexture* texture = texture_;
    texture_ = nullptr;
    return texture;
  }

  int32_t ExtensionTag(int32_t slot) const { return slots_[slot].tag; }
  int32_t ExtensionKind(int32_t slot) const { return slots_[slot].kind; }
  ZBitmapExtension* ExtensionObject(int32_t slot) const { return slots_[slot].object; }
  // Empties the slot first (deleting an owned object), then attaches.
  void SetExtension(int32_t slot, int32_t tag, int32_t kind, ZBitmapExtension* object);
  void ClearExtension(int32_t slot);

 protected:
  void SetSizeFields(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
    clip_ = Bounds();
  }
  void SetClipFields(const ZRect& clip) { clip_ = clip; }

 private:
  struct Slot {
    int32_t tag = kEmptyTag;
    int32_t kind = 0;
    ZBitmapExtension* object = nullptr;
  };

  int32_t width_ = 0;
  int32_t height_ = 0;
  ZRect clip_;
  uint64_t reserved_ = 0;
  uint8_t flags_ = kConstructedFlag;
  uint8_t flagByte_ = 1;
  uint8_t scaleFactor_ = 1;
  bool highResolution_ = false;
  Slot slots_[kExtensionSlots];
  ZOpenGLTexture* texture_ = nullptr;
};
