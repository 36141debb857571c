#include "gui/windows/ZX11SharedImage.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

#include "gui/windows/ZX11WindowSystem.h"

bool ZX11SharedImage::ServerOffers(Display* display) { return XShmQueryExtension(display) == True; }

ZX11SharedImage::~ZX11SharedImage() { Release(); }

void ZX11SharedImage::Release() {
  const std::shared_ptr<const bool> open = open_.lock();
  const bool connected = open != nullptr && *open;
  if (attached_ && connected) {
    // The server may still read the last put.
    XShmDetach(display_, &segment_);
    XSync(display_, False);
  }
  attached_ = false;
  pending_ = false;
  if (image_ != nullptr) {
    image_->data = nullptr;  // the segment's, not the image's
    XDestroyImage(image_);
    image_ = nullptr;
  }
  if (segment_.shmaddr != nullptr && segment_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment_.shmaddr);
  segment_ = XShmSegmentInfo{};
  width_ = 0;
  height_ = 0;
}

bool ZX11SharedImage::Reserve(Visual* visual, int depth, int32_t width, int32_t height) {
  Release();
  if (width < 1 || height < 1) return false;
  image_ = XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment_,
                           static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (image_ == nullptr) return false;
  if (image_->bits_per_pixel != 32 || image_->bytes_per_line != width * 4) {
    Release();
    return false;
  }
  const size_t bytes = static_cast<size_t>(image_->bytes_per_line) * static_cast<size_t>(height);
  segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment_.shmid < 0) {
    Release();
    return false;
  }
  segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
  if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    segment_.shmaddr = nullptr;
    Release();
    return false;
  }
  image_->data = segment_.shmaddr;
  segment_.readOnly = True;
  // Only the attach's own error can follow the sync before it.
  XSync(display_, False);
  const int32_t errorsBefore = ZX11WindowSystem::ProtocolErrorCount();
  const bool sent = XShmAttach(display_, &segment_) == True;
  XSync(display_, False);
  const bool attached = sent && ZX11WindowSystem::ProtocolErrorCount() == errorsBefore;
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (!attached) {
    Release();
    return false;
  }
  attached_ = true;
  width_ = width;
  height_ = height;
  return true;
}

void ZX11SharedImage::Put(Window window, GC gc, int32_t x, int32_t y, int32_t width, int32_t height,
                          const uint32_t* pixels, int64_t strideWords) {
  if (!attached_ || width <= 0 || height <= 0) return;
  if (pending_) XSync(display_, False);
  const int64_t segmentStride = width_;
  auto* segment = reinterpret_cast<uint32_t*>(segment_.shmaddr);
  for (int32_t row = y; row < y + height; ++row)
    std::memcpy(segment + row * segmentStride + x, pixels + row * strideWords + x, static_cast<size_t>(width) * 4);
  XShmPutImage(display_, window, gc, image_, x, y, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
               False);
  pending_ = true;
}
