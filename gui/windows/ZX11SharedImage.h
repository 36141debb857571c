// A window's copy of its back buffer in a System V shared memory segment
// that the X server attached (MIT-SHM): a paint copies its rectangle into
// the segment and the server reads the pixels from there, so they never
// travel through the socket. The segment has the back buffer's size and
// layout; it is made again when that size changes.
//
// The server reads the segment after the request returns: the next copy
// into it first waits until the server has done (one round trip, only when
// a put is still outstanding). Mode 0600: no other user reads the pixels;
// the segment is marked for removal as soon as the server holds it, so it
// goes with the last of the two, whatever happens to this process.
//
// GUI thread only (the window system's connection).
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>

class ZX11SharedImage {
 public:
  // The server offers the extension (not yet whether it can attach ours).
  static bool ServerOffers(Display* display);

  ZX11SharedImage(Display* display, std::weak_ptr<const bool> connectionOpen)
      : display_(display), open_(std::move(connectionOpen)) {}
  // Detaches from the server (unless the connection closed: the server
  // detached then) and from this process.
  ~ZX11SharedImage();
  ZX11SharedImage(const ZX11SharedImage&) = delete;
  ZX11SharedImage& operator=(const ZX11SharedImage&) = delete;

  // A segment of width x height pixels of the visual, attached to the
  // server. False, holding nothing, when the system gives no segment or
  // the server cannot attach it (a display over the network, a server of
  // another user).
  bool Reserve(Visual* visual, int depth, int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // The rectangle (x, y, width, height, inside the segment's size) of the
  // pixels (the back buffer's words, rows strideWords apart, the same
  // coordinates) copied into the segment and shown at the same place of
  // the window: width x height x 4 bytes of memcpy on our side.
  void Put(Window window, GC gc, int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
           int64_t strideWords);

 private:
  void Release();

  Display* display_;
  std::weak_ptr<const bool> open_;
  XShmSegmentInfo segment_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
  bool pending_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
};
