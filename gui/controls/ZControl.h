// The control: the least of it that the window system and the GUI
// singleton build on (the control framework completes it in place).
//
//   constructor  with a parent: takes over the parent's GUI module and
//                becomes its last child, unless the parent is an owner
//                window (a module's hidden owner), whose controls are free
//                top-level controls; without a parent: a control with no
//                parent and no window (a module's owner window)
//   destructor   deletes the children, leaves the parent, unregisters the
//                window, has the window system destroy its platform window
//                and leaves the GUI singleton's repaint queue, so no tick
//                touches it afterwards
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
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "graphics/ZDrawer.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/windows/ZPlatformDataTable.h"

class ZDrawerOpenGL;
class ZOpenGLWindowOwner;
class ZCaptionButton;
class ZStyles;
class ZWindowPaintManager;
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
  // The collected rectangle goes to the window system's InvalidateRect
  // (when there is one) and is cleared.
  virtual void FlushInvalidation();

  // The window system's records of this control (a window's record under
  // its tag); read and written by the window system directly.
  ZPlatformDataTable<16> PlatformData;

  bool HasPlatformWindow() const { return registered_; }

  // The window's text (its title), the position the window system last
  // moved it to (root coordinates), and the scale change the window system
  // saw (DPI): the control framework re-reads its geometry and lays the
  // window out again.
  ZString Caption;
  ZPoint WindowPosition;
  const ZString& GetCaption() const { return Caption; }
  virtual void Rescale(double /*oldScale*/, double /*newScale*/) {}

  // --- input (the window system's events enter here)

  // Window flags the window system reads.
  bool Shown = true;
  bool Activated = false;               // the window was activated once
  bool ClosesOnFocusLoss = false;       // a modal window that ends when it loses the focus
  bool ActivatesOnEveryMouseMessage = false;
  bool WorksWithoutActivation = false;  // a click on it needs no activation first
  bool KeyboardFocus = false;
  // The control of this window that keys go to (null: the window).
  ZControl* FocusControl = nullptr;
  // A window's size limits (0: none) and which ways it may be resized; a
  // window that may not be resized one way keeps that way's minimum.
  int32_t MinWindowWidth = 0;
  int32_t MinWindowHeight = 0;
  int32_t MaxWindowWidth = 0;
  int32_t MaxWindowHeight = 0;
  bool ResizableHorizontally = true;
  bool ResizableVertically = true;
  // A resizable top-level window shows its resize corner (the style's grip
  // in the lower right); every control starts with it.
  bool SizeGrip = true;
  // The window takes dropped files (DropFiles offers them).
  bool AcceptsFiles = false;
  // Files dropped on the window (absolute, normalised paths): true when a
  // control took them.
  virtual bool DropFiles(const std::vector<ZString>& /*paths*/) { return false; }
  // The control that holds this window's mouse capture (set and cleared
  // by the window system): it gets the mouse events wherever they are.
  ZControl* CaptureControl = nullptr;

  // The event for this control alone: 0 when it did not take it.
  virtual int32_t OnEvent(const ZControlEvent&) { return 0; }
  // To the control, then (forward) on to its window's routing.
  static int32_t SendEvent(ZControl& control, const ZControlEvent& event, bool forward);
  // At window level: mouse events to the capturing control, else the
  // deepest control under the point (then up its parents until one takes
  // it), keys and characters to the
  // focus control, focus events to the window.
  int32_t DispatchEvent(const ZControlEvent& event);
  // The innermost shown, enabled control under a point of this window (the
  // window itself when no child is), or null outside it.
  ZControl* FindDeepestControlAt(ZPoint point);
  // False while a modal window other than this control's window is open.
  bool IsInputAllowed();
  // The window activated on the platform and marked activated (or the
  // blocking modal window activated instead).
  void ActivateWindow();
  // The platform's close: the window goes (its platform window with it).
  virtual void CloseWindow();
  // The platform's new client size.
  virtual void OnWindowResized(int32_t width, int32_t height);
  // The cursor of the control under the mouse (the cursors build on it).
  virtual void UpdateCursor() {}
  // The capture ended: a capture-lost event (type 12) with the mouse's
  // position and modifiers goes to the window.
  virtual void OnCaptureLost();
  // The mouse left the window (hover and pressed states are cleared by
  // the control framework).
  virtual void OnMouseLeave() {}
  // Unless skip, the mouse moves to the point of this control through the
  // window system (which refuses while warping is forbidden, as during a
  // touch); answers the point in its window's coordinates.
  ZPoint SetMousePosition(ZPoint point, bool skip = false);

  // --- painting

  // The control's rectangle in its window (inclusive).
  ZRect RectInWindow() const;
  // Paints the control alone; the drawer's clip is the painted area. The
  // rectangle is the control's in the drawer's coordinates: its place in
  // the window for the window's paint dispatch, (0, 0, width - 1,
  // height - 1) through the paint manager's control drawer.
  virtual void Paint(ZDrawer& /*drawer*/, const ZRect& /*rectInWindow*/) {}
  // (a window) The drawers of painting outside the paint dispatch; null
  // until the window system gives the window one.
  ZWindowPaintManager* PaintManager() const { return paintManager_.get(); }
  // Replaces the window's paint manager; the old one is freed.
  void SetPaintManager(std::unique_ptr<ZWindowPaintManager> manager);
  // (a window) The window paints through an OpenGL drawer that holds its
  // context: a fresh paint manager, then the drawer's set-up for the
  // window, whose record is the drawer's owner.
  void AttachOpenGLDrawer(ZDrawerOpenGL& drawer, ZOpenGLWindowOwner& owner);
  // (a window) Every shown control that meets the area (window
  // coordinates, inclusive), parents first; the dirty rectangle cleared.
  void PerformPaintDispatch(ZDrawer& drawer, const ZRect& area);
  void RegisterWindow();
  void UnregisterWindow();

  // --- what the styles read (and the few fields they write)

  // Bits of the style flag byte.
  static constexpr uint8_t kWindowBorderFlag = 0x04;  // frame of the window border metrics
  static constexpr uint8_t kUpperCaseFlag = 0x80;     // captions in upper case
  // Bits of the inversion flags.
  static constexpr uint8_t kSelectedFlag = 0x01;
  static constexpr uint8_t kLookInvertedFlag = 0x02;
  static constexpr uint8_t kSavedLookInvertedFlag = 0x04;

  int32_t ControlType = 0;  // 0 to 24 (kStyleTypeNames)
  int32_t CaptionKind = 0;  // 0 none, 1 small, 2 normal, 3 large
  int32_t FontNumber = 0;   // 0 to 7
  uint8_t StyleFlags = 0;
  uint8_t InversionFlags = 0;
  bool ParentLook = false;  // part of its parent's look: the style leaves its inversion alone
  bool CaptionUpperCase = false;
  bool Collapsed = false;
  // The descriptors of the user's caption buttons (not owned); the caption
  // bar keeps the button it made for each in the descriptor's data slots.
  std::vector<ZCaptionButton*> CaptionButtons;
  int32_t CollapsedHeight = 0;
  int32_t MinimalWidth = 0;
  // The colourise colour as set; GetColorize gives it with alpha 0 while
  // the global switch is off.
  ZColor Colorize;
  // Value buttons and list values: colourise and alpha amounts, negative
  // for the style's defaults.
  int16_t ColorizeAmount = -1;
  int16_t AlphaAmount = -1;
  // State flags: bit 0 enabled, 1 focused, 2 highlighted, 3 clicked.
  uint8_t State = 1;

  void SetFont(int32_t fontNumber) { FontNumber = fontNumber; }
  // The current height alone (a window collapsing to its caption).
  void SetHeight(int32_t height) { height_ = height; }
  // The state flags; a control of its parent's look takes them from the
  // first parent that is not.
  uint8_t GetStyleState() const;
  bool HasWindowBorder() const { return (StyleFlags & kWindowBorderFlag) != 0; }
  bool IsUpperCase() const { return (StyleFlags & kUpperCaseFlag) != 0; }
  bool IsSelected() const { return (InversionFlags & kSelectedFlag) != 0; }
  bool IsLookInverted() const { return (InversionFlags & kLookInvertedFlag) != 0; }
  void SetLookInverted(bool on);
  ZColor GetColorize() const;
  // Whether controls show their colourise colours at all (all controls).
  static inline bool ColorizeEnabled = true;

  // The style of the control's window when it has one, else its GUI
  // module's (null when neither is set).
  ZStyles* GetStyle() const;
  // A window's own style, not owned; SetStyle re-applies when it changes.
  ZStyles* WindowStyle() const { return windowStyle_; }
  void SetStyle(ZStyles* style);
  // Re-applies the style to the control's subtree (the style side: the
  // control framework re-reads sizes and layouts).
  virtual void ApplyStyle();
  // The style's colour of a number for this control in its current state;
  // 0 without a style.
  ZColor GetStyleColor(int32_t colorNumber) const;

  // --- re-styling; the control framework lays out, the least control
  // re-applies its style and repaints
  // Re-applies the style to the window and lays it out again.
  virtual void RefreshStyle() { ApplyStyle(); }
  // Marks the window's layout for renewal.
  virtual void UpdateLayout() { Invalidate(); }
  // Drops what the control holds of its style (style element objects,
  // mouse capture and hover) before the style is copied or replaced.
  virtual void ReleaseStyleState() {}

  // --- what a caption's double click and buttons act on (the control
  // framework completes them in place)
  bool Closable = false;
  bool Minimizable = false;
  bool Maximizable = false;
  // The control folds to its caption on request.
  bool Collapsable = false;
  virtual bool CanCollapse() const { return Collapsable; }
  // Folds the control to its caption or unfolds it; the layout follows.
  virtual void SetCollapsed(bool collapsed);
  // A window with a platform window can be maximised; the window system
  // keeps the state (none without one).
  virtual bool CanMaximize() const { return HasPlatformWindow(); }
  virtual bool IsMaximized();
  virtual void Maximize();
  virtual void Restore();
  // The keyboard and mouse modifiers now (ZControlEvent's bits; 0 without
  // a window system).
  virtual uint8_t GetKeyModifiers() const;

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
  ZStyles* windowStyle_ = nullptr;
  std::unique_ptr<ZWindowPaintManager> paintManager_;
};
