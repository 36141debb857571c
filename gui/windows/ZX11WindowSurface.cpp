#include "gui/windows/ZX11WindowSurface.h"

#include <X11/Xlib.h>

#include <vector>

#include "core/ZException.h"
#include "gui/windows/ZX11PixelTransfer.h"
#include "gui/windows/ZX11WindowSystem.h"

namespace {

// The drawable of a surface's window id, and a GC that paints over the
// children too when it is the whole screen.
Drawable SurfaceDrawable(Display* display, uint64_t window) {
  return window != 0 ? static_cast<Drawable>(window) : DefaultRootWindow(display);
}

GC MakeSurfaceGC(Display* display, Drawable drawable, uint64_t window, unsigned long mask, XGCValues& values) {
  if (window == 0) {
    values.subwindow_mode = IncludeInferiors;
    mask |= GCSubwindowMode;
  }
  return XCreateGC(display, drawable, mask, &values);
}

}  // namespace

bool ZX11WindowSurface::AcquireSurface(uint64_t window) {
  if (system_.Display() == nullptr) return false;
  return window == 0 || system_.FindControl(window) != nullptr;
}

void ZX11WindowSurface::Present(uint64_t window, int32_t x, int32_t y, int32_t width, int32_t height,
                                const uint32_t* pixels, int64_t strideWords) {
  Display* display = system_.Display();
  if (display == nullptr || width <= 0 || height <= 0) return;
  const Drawable drawable = SurfaceDrawable(display, window);
  if (!zx11::WindowTakesArgbPixels(display, static_cast<Window>(drawable)))
    throw ZException(ZString("The window's visual does not take 32-bit pixels."));
  XGCValues values{};
  GC gc = MakeSurfaceGC(display, drawable, window, 0, values);
  zx11::PutPixels(display, drawable, gc, x, y, width, height, pixels, strideWords);
  XFreeGC(display, gc);
}

void ZX11WindowSurface::DrawFocusFrame(uint64_t window, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Display* display = system_.Display();
  if (display == nullptr || right <= left || bottom <= top) return;
  // The same pixels as the memory context's frame: along the top and
  // bottom rows from the left corner, along the side columns from two
  // below the top, every other one.
  std::vector<XPoint> points;
  const auto add = [&points](int32_t px, int32_t py) {
    if (px < -32768 || px > 32767 || py < -32768 || py > 32767) return;
    points.push_back(XPoint{static_cast<short>(px), static_cast<short>(py)});
  };
  for (int32_t px = left; px < right; px += 2) {
    add(px, top);
    if (bottom - 1 != top) add(px, bottom - 1);
  }
  for (int32_t py = top + 2; py < bottom - 1; py += 2) {
    add(left, py);
    if (right - 1 != left) add(right - 1, py);
  }
  const Drawable drawable = SurfaceDrawable(display, window);
  XGCValues values{};
  values.function = GXxor;
  values.foreground = 0xFFFFFF;
  values.plane_mask = 0xFFFFFF;
  GC gc = MakeSurfaceGC(display, drawable, window, GCFunction | GCForeground | GCPlaneMask, values);
  // XDrawPoints splits a long list into requests of the server's size.
  if (!points.empty())
    XDrawPoints(display, drawable, gc, points.data(), static_cast<int>(points.size()), CoordModeOrigin);
  XFreeGC(display, gc);
}

void ZX11WindowSurface::ReleaseSurface(uint64_t /*window*/) {
  if (Display* display = system_.Display()) XFlush(display);
}
