// What the GDI stand-in needs of the window system to paint on a window:
// a surface for a window id (0: the whole screen), showing a rectangle of
// 32-bit pixels on it, the focus frame, and giving the surface back. The
// window system installs its hook; until then no window has a surface.
//
// GUI thread only.
#pragma once

#include <cstdint>

class ZWindowSurfaceHook {
 public:
  virtual ~ZWindowSurfaceHook() = default;

  // False when the window has no surface to draw on.
  virtual bool AcquireSurface(uint64_t window) = 0;
  // Shows width x height pixels (0xAARRGGBB, rows strideWords apart) at
  // (x, y) of the window.
  virtual void Present(uint64_t window, int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                       int64_t strideWords) = 0;
  // XORs a dotted frame onto the window; right and bottom exclusive.
  virtual void DrawFocusFrame(uint64_t window, int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  virtual void ReleaseSurface(uint64_t window) = 0;

  // The installed hook, or null; the hook stays owned by its installer.
  static ZWindowSurfaceHook*& Installed() {
    static ZWindowSurfaceHook* hook = nullptr;
    return hook;
  }
};
