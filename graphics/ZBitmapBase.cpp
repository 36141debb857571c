/*
 * Frees what the header owns, the extension objects and the texture, and resets size and clip
 * together.
 */
#include "graphics/ZBitmapBase.h"

#include "graphics/ZOpenGLTexture.h"

ZBitmapBase::~ZBitmapBase() {
  for (int32_t i = 0; i < kExtensionSlots; ++i) ClearExtension(i);
  delete texture_;
}

void ZBitmapBase::ClearSize() {
  width_ = 0;
  height_ = 0;
  clip_ = ZRect();
}

void ZBitmapBase::SetTexture(ZOpenGLTexture* texture) {
  // Setting the texture already held must not delete it, or the field would point at freed memory.
  if (texture == texture_) return;
  delete texture_;
  texture_ = texture;
}

void ZBitmapBase::SetExtension(int32_t slot, int32_t tag, int32_t kind, ZBitmapExtension* object) {
  ClearExtension(slot);
  slots_[slot] = {tag, kind, object};
}

void ZBitmapBase::ClearExtension(int32_t slot) {
  Slot& s = slots_[slot];
  if (s.kind == kOwned) delete s.object;
  s = Slot();
}
