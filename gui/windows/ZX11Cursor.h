// The X cursor made from one cursor image, owned by the image's table
// under ZWindowSystem::kCursorDataTag: built once, freed with the image,
// and never after its connection closed (the server freed it then).
#pragma once

#include <cstdint>
#include <memory>

#include "gui/styles/ZCursorImage.h"

struct _XDisplay;

class ZX11Cursor final : public ZCursorAttachment {
 public:
  ZX11Cursor(_XDisplay* display, std::weak_ptr<const bool> connectionOpen, uint64_t cursor)
      : display_(display), open_(std::move(connectionOpen)), cursor_(cursor) {}
  ~ZX11Cursor() override;
  ZX11Cursor(const ZX11Cursor&) = delete;
  ZX11Cursor& operator=(const ZX11Cursor&) = delete;

  uint64_t Cursor() const { return cursor_; }

 private:
  _XDisplay* display_;
  std::weak_ptr<const bool> open_;
  uint64_t cursor_;
};
