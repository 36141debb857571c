// The GDI stand-in's window surfaces on X11 (installed by the window
// system's Init, removed when it goes): a device context of one of our
// windows, or of the whole screen (window 0, the root with what lies on
// it), copies 32-bit pixels with XPutImage and XORs the focus frame on it.
// Any other X window has no surface: another program's windows are never
// painted on.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "graphics/ZWindowSurfaceHook.h"

class ZX11WindowSystem;

class ZX11WindowSurface final : public ZWindowSurfaceHook {
 public:
  explicit ZX11WindowSurface(ZX11WindowSystem& system) : system_(system) {}

  bool AcquireSurface(uint64_t window) override;
  // Raises "The window's visual does not take 32-bit pixels." for a window
  // of another pixel layout.
  void Present(uint64_t window, int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
               int64_t strideWords) override;
  // Every other pixel of the frame XORed with white, counted from its
  // top-left corner (as on a memory context); twice leaves no trace.
  void DrawFocusFrame(uint64_t window, int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  // Flushes what was drawn.
  void ReleaseSurface(uint64_t window) override;

 private:
  ZX11WindowSystem& system_;
};
