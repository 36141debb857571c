#include "gui/windows/ZX11PixelTransfer.h"

#include <X11/Xutil.h>

#include "core/ZException.h"

namespace zx11 {

bool TakesArgbPixels(Display* display, Visual* visual, int depth) {
  return visual != nullptr && depth >= 24 && visual->red_mask == 0xFF0000 && visual->green_mask == 0x00FF00 &&
         visual->blue_mask == 0x0000FF && ImageByteOrder(display) == LSBFirst;
}

bool WindowTakesArgbPixels(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
  return TakesArgbPixels(display, attributes.visual, attributes.depth);
}

void PutPixels(Display* display, Drawable drawable, GC gc, int32_t x, int32_t y, int32_t width, int32_t height,
               const uint32_t* pixels, int64_t strideWords) {
  if (width <= 0 || height <= 0) return;
  // The image only describes the caller's memory: Xlib reads it while the
  // request is written and never frees it (data is taken back below).
  XImage* image = XCreateImage(display, DefaultVisual(display, DefaultScreen(display)), 24, ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<uint32_t*>(pixels)), static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 32, static_cast<int>(strideWords * 4));
  if (image == nullptr) throw ZException(ZString("Could not describe the back buffer to the X server."));
  XPutImage(display, drawable, gc, image, 0, 0, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  image->data = nullptr;
  XDestroyImage(image);
}

}  // namespace zx11
