// The OpenGL drawer's texture of one bitmap or mask, kept in the picture's
// header. The drawer derives from it, fills it and rebuilds it when the
// header's changed mark is set; bitmaps and masks only delete it.
#pragma once

class ZOpenGLTexture {
 public:
  virtual ~ZOpenGLTexture() = default;
};
