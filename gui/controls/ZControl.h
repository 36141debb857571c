// The control: the least of it that the window system and the GUI
// singleton build on (the control framework completes it in place).
//
//   constructor  with a parent: takes over the parent's GUI module and
//                becomes its last child, unless the parent is an owner
//                window (a module's hidden owner), whose controls are free
//                top-level controls; without a parent: a control with no
//                parent and no window (a module's owner window)
//   destructor   deletes the children, leaves the parent, unregisters the
//                window and leaves the GUI singleton's repaint queue, so no
//                tick touches it afterwards
//   Invalidate   the whole control into its window's dirty rectangle
//   FlushInvalidation  (a window) the collected dirty rectangle goes to the
//                platform window, and is cleared
//   RegisterWindow / UnregisterWindow  the window joins or leaves the GUI
//                singleton's window list (as its platform window comes
//                and goes)
//
// User-interface thread, under the global GUI lock.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "graphics/ZDrawer.h"
#include "gui/windows/ZPlatformDataTable.h"

class ZWindowsModule;

class ZControl {
 public:
  // The first bit of the window flags: the module's hidden owner window.
  static constexpr uint8_t kOwnerWindowFlag = 0x01;

  explicit ZControl(ZControl* parent = nullptr, const ZString& name = ZString());
  virtual ~ZControl();
  ZControl(const ZControl&) = delete;
  ZControl& operator=(const ZControl&) = delete;

  ZControl* Parent() const { return parent_; }
  // The top-level control this one belongs to (itself for a window).
  ZControl* Window();
  bool IsWindow() const { return parent_ == nullptr; }
  const std::vector<ZControl*>& Children() const { return children_; }
  const ZString& Name() const { return name_; }

  ZWindowsModule* Module() const { return module_; }
  void SetModule(ZWindowsModule* module) { module_ = module; }
  uint8_t WindowFlags() const { return windowFlags_; }
  bool IsOwnerWindow() const { return (windowFlags_ & kOwnerWindowFlag) != 0; }
  void MarkOwnerWindow() { windowFlags_ |= kOwnerWindowFlag; }

  // Position in its window's client area and size, in pixels.
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // Set while the window runs modal; the result EndModal gave.
  bool Modal = false;
  int32_t ModalResult = 0;

  // What the window collected since its last flush (window coordinates,
  // inclusive; empty when nothing).
  const ZRect& DirtyRect() const { return dirty_; }
  void AddDirtyRect(const ZRect& rect);
  // The whole window (its current size) dirty.
  void AddDirtyRectAll();

  virtual void Invalidate();
  virtual void FlushInvalidation();

  // The window system's records of this control (a window's record under
  // its tag); read and written by the window system directly.
  ZPlatformDataTable<16> PlatformData;

  bool HasPlatformWindow() const { return registered_; }
  void RegisterWindow();
  void UnregisterWindow();

 private:
  ZControl* parent_ = nullptr;
  std::vector<ZControl*> children_;
  ZString name_;
  ZWindowsModule* module_ = nullptr;
  uint8_t windowFlags_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  ZRect dirty_;
  bool registered_ = false;
};
