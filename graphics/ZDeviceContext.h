// Reference-counted wrappers of device contexts and GDI objects (the GDI
// stand-in of ZGdiStandIn.h). Copies of a wrapper share one record; the
// last one releases what the record owns.
//
// ZDeviceContext: a window's context (kind 1, released back to the window
// system) or a memory context (kind 0, deleted); a wrapper of a context
// that somebody else releases (the paint call's) has owned 0.
// ZGDIObject: a system bitmap section with its size and the clip rectangle
// that ZBitmap::SetClipRect passes on.
//
// Errors (ZException):
//   "Could create device context for a window." (0)   AttachWindow
//   "Could not close a device context." (0)            CreateCompatible
//   "Specified GDI object is not initialized." (0)     Select, Unselect
//   "GDI operation error." (768)                       Select, DrawFocusRect, BitBlt
//
// GUI thread only; the counts are plain integers.
#pragma once

#include <cstdint>

#include "graphics/ZDrawer.h"
#include "graphics/ZGdiStandIn.h"

// An opaque window id of the window system; 0 is the whole screen.
using ZWindowId = uint64_t;

class ZGDIObjectBase {
 public:
  virtual ~ZGDIObjectBase() = default;
  // Deletes the handle the record holds.
  virtual void DeleteHandle() = 0;
};

class ZGDIObject : public ZGDIObjectBase {
 public:
  // Wraps a handle (owned; null gives a handleless 0 x 0 wrapper). The size
  // is read from the object and the clip is the whole of it.
  explicit ZGDIObject(zgdi::Section* handle);
  ZGDIObject(const ZGDIObject& other);
  ZGDIObject& operator=(const ZGDIObject&) = delete;
  ~ZGDIObject() override;

  void DeleteHandle() override;

  zgdi::Section* Handle() const { return record_ ? record_->handle : nullptr; }
  bool HasRecord() const { return record_ != nullptr; }

  int32_t width = 0;
  int32_t height = 0;
  ZRect clip;

 private:
  friend class ZDeviceContext;
  struct Record {
    zgdi::Section* handle = nullptr;
    zgdi::Section* previous = nullptr;
    int32_t owned = 1;
    int32_t count = 1;
  };
  Record* record_ = nullptr;
};

class ZDeviceContext {
 public:
  // No context yet.
  ZDeviceContext() = default;
  // The window's context (AttachWindow).
  explicit ZDeviceContext(ZWindowId window);
  // Wraps a context; owned false for one that its maker releases.
  ZDeviceContext(zgdi::Context* handle, bool owned);
  ZDeviceContext(const ZDeviceContext& other);
  ZDeviceContext& operator=(const ZDeviceContext&) = delete;
  virtual ~ZDeviceContext();

  // Releases the record's context: kind 1 back to the window, else deleted.
  virtual void ReleaseHandle();

  void AttachWindow(ZWindowId window);
  // A new memory context compatible with the other's.
  void CreateCompatible(const ZDeviceContext& other);
  void Select(const ZGDIObject& object);
  // Selects back what was selected before Select; nothing when none.
  void Unselect(const ZGDIObject& object);
  // Corners inclusive.
  void DrawFocusRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const ZDeviceContext& source, int32_t sourceX,
              int32_t sourceY, uint32_t operation);

  zgdi::Context* Handle() const { return record_ ? record_->handle : nullptr; }

 private:
  struct Record {
    zgdi::Context* handle = nullptr;
    int32_t owned = 1;
    int32_t kind = 0;
    ZWindowId window = 0;
    int32_t count = 1;
  };
  void Drop();

  Record* record_ = nullptr;
};
