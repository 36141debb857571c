// Copies of the framework's 32-bit pixels to X drawables. The words
// (0xAARRGGBB, little-endian) are X's 24-bit TrueColor layout as they are
// on a server of that byte order and masks, the alpha byte ignored, so no
// pixel is converted on the way.
//
// GUI thread only (the window system's connection).
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace zx11 {

// Whether the drawable's visual takes the words unchanged (depth 24 or 32,
// masks 0xFF0000, 0xFF00, 0xFF, least significant byte first).
bool TakesArgbPixels(Display* display, Visual* visual, int depth);
bool WindowTakesArgbPixels(Display* display, Window window);

// XPutImage of width x height pixels (rows strideWords apart) to (x, y) of
// the drawable: the words travel through the connection (4 bytes a pixel
// through the socket, and the server's copy).
void PutPixels(Display* display, Drawable drawable, GC gc, int32_t x, int32_t y, int32_t width, int32_t height,
               const uint32_t* pixels, int64_t strideWords);

}  // namespace zx11
