// The plug-in's top-level editor window as the plug-in object owns it:
// deleted when the plug-in destroys its editor. The same type serves a
// window that shows a plug-in inside another plug-in's editor (not owned)
// and the presets pop-up window (owned).
//
// Display (the plug-in's display update calls both)
//   Refresh    repaint what the plug-in's state shows [nothing]
//   Relayout   rebuild the layout of the editor's contents [nothing]
//
// Embedding in a host's window
//   HasPlatformWindow   whether the window has its platform window [false]
//   CreateHostedWindow(visible, embedded)
//                       makes the platform window for a host (shown when
//                       visible; embedded: to become a child of the host's
//                       window) and adds the window to the GUI module's
//                       list of open windows: true; false and nothing
//                       changed when it already has one [false]
//   OnCloseWindow       clears the window's open flag, saves its state when
//                       auto-save is on, and does the same for its child
//                       windows [nothing]
//   ReleaseHostParent   the platform window no longer a child of the host's
//                       window: destroyed with its drawer context (the
//                       next open makes new ones) [nothing]
//   UnregisterWindow    out of the GUI module's list of open windows
//                       [nothing]
//   EndModalWindows     every menu and dialog of this editor ends as Cancel
//                       (ZWindowSystem::EndModalLoops), other editors' left
//                       open: before the window and what it shows go; those
//                       on this thread have unwound, those on another
//                       thread's fiber are hidden and unwind there at its
//                       next entry [nothing]
//   ForsakeModalWindows before the editor itself goes: those still waiting
//                       to unwind on another thread never run again, and
//                       their windows are taken down, and what
//                       KeepUntilModalsUnwound kept goes [nothing]
//   KeepUntilModalsUnwound(window)  a window of this editor's that the
//                       view's close takes down: deleted at once, or, while
//                       a menu or dialog of this editor's that a teardown on
//                       another thread cancelled waits to unwind there, or
//                       one shown in another thread's own call is still
//                       open or unwinding (its opener may be this window's
//                       code), once it has [deleted at once]
//   DetachFromPlugin    before the plug-in goes, while it is still there:
//                       the window lets go of it (off the GUI's tick, its
//                       ties to the plug-in's objects undone), so that a
//                       frame still nested in it (a menu or dialog shown
//                       in another thread's own call) unwinds into a
//                       window that reaches no plug-in, and its deletion
//                       later touches none [nothing]
//
// A host's view of the window (the format adapters reach the editor only
// through these; sizes in window pixels)
//   EmbedInHost(parent)  the platform window re-parented into the host's
//                       window (an X window id) at (0, 0): false, nothing
//                       changed, when that window does not exist or the
//                       window has no platform window [false]
//   ShowHosted          shows the platform window [nothing]
//   GetHostSize         the displayed size: the width and height, or while
//                       collapsed the larger of both widths and the
//                       collapsed height [0, 0]
//   GetHostMinimumSize  the smallest size the window takes [0, 0]
//   ConstrainHostSize   a proposed size made one the window takes
//                       [unchanged]
//   SetHostSize         the window at that size [nothing]
//   InvalidateHosted    the whole window repainted [nothing]
//   HostKeyEvent(kind, key, character, modifiers)  a key the host passed
//                       on (kinds 13 down, 14 up, 15 character; the
//                       modifier byte of control events) to the focused
//                       control, or while a menu or dialog of this editor
//                       waits to the innermost one, at the pointer's
//                       position: whether it was used [false]
//   GetHostKeyModifiers  the modifier byte of control events now [0]
//   HostParameterAt(x, y)  the parameter bound to the innermost control
//                       under the point, or null [null]
//   UpdateHostDpi       the window's scale read again [nothing]
//   ResizeHostParent(w, h)  the host's window we are embedded in sized to
//                       (w, h), for a host that refused to size it: false
//                       when there is none [false]
//
// Preparation of a new editor window
//   ApplyEditorWindowFlags  the editor's window flags: three cleared, the
//                       window property byte set to 8 [nothing]
//   SetFocus            the keyboard focus to the window [nothing]
//   WantsScreenFitting  the GUI module's screen-fitting flag [false]
//   FitToScreen(allowStyleChange, offsetX, offsetY)
//                       marks the platform part for fitting; with
//                       allowStyleChange the window module also moves and
//                       resizes the window onto a monitor's work area,
//                       re-applying its style, with the offsets [nothing]
//   BuildFocusRing      every control of the window's tree linked to the
//                       next in depth-first order, the last back to the
//                       window [nothing]
//   UpdateLayout        lays the window out [nothing]
//   ContentBit, SetContentBit
//                       the flag bit of the window's content that the GUI
//                       set-up clears while it refreshes [false, nothing]
//
// Menus and help
//   CreatePopupMenu(control)  an empty pop-up menu shown at the control (a
//                       control of this window), or null [null]
//   ShowInformation(caption, text)
//                       the modal information window owned by this window:
//                       the text is help mark-up, shown after the standard
//                       tag-set definitions of the help mark-up; errors are
//                       raised [nothing]
//
// ZEditorWindowMaker: the GUI installs the one that makes the plain
// plug-in window from the module's GUI resources; none installed, no plain
// plug-in has an editor.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZString.h"
#include "gui/ZPopupMenu.h"

class ZAudioPlugin;
class ZControl;
class ZParameterBase;

class ZPluginEditorWindow {
 public:
  virtual ~ZPluginEditorWindow() = default;
  virtual void Refresh() {}
  virtual void Relayout() {}
  virtual void ApplyStyle() {}

  // --- embedding
  virtual bool HasPlatformWindow() const { return false; }
  virtual bool CreateHostedWindow(bool visible, bool embedded) { return (void)visible, (void)embedded, false; }
  virtual void OnCloseWindow() {}
  virtual void ReleaseHostParent() {}
  virtual void UnregisterWindow() {}
  virtual void EndModalWindows() {}
  virtual void ForsakeModalWindows() {}
  virtual void KeepUntilModalsUnwound(std::unique_ptr<ZPluginEditorWindow> window) { window.reset(); }
  virtual void DetachFromPlugin() {}

  // --- a host's view
  virtual bool EmbedInHost(uint64_t parent) { return (void)parent, false; }
  virtual void ShowHosted() {}
  virtual void GetHostSize(int32_t& width, int32_t& height) const { width = height = 0; }
  virtual void GetHostMinimumSize(int32_t& width, int32_t& height) const { width = height = 0; }
  virtual void ConstrainHostSize(int32_t& width, int32_t& height) { (void)width, (void)height; }
  virtual void SetHostSize(int32_t width, int32_t height) { (void)width, (void)height; }
  virtual void InvalidateHosted() {}
  virtual bool HostKeyEvent(int32_t kind, int32_t key, char16_t character, uint8_t modifiers) {
    return (void)kind, (void)key, (void)character, (void)modifiers, false;
  }
  virtual ZParameterBase* HostParameterAt(int32_t x, int32_t y) { return (void)x, (void)y, nullptr; }
  // The control events' modifier byte now (0x10 Ctrl, 0x20 Alt, 0x40
  // Shift) [0].
  virtual uint8_t GetHostKeyModifiers() const { return 0; }
  virtual void UpdateHostDpi() {}
  virtual bool ResizeHostParent(int32_t width, int32_t height) { return (void)width, (void)height, false; }

  // --- preparation
  virtual void ApplyEditorWindowFlags() {}
  virtual void SetFocus() {}
  virtual bool WantsScreenFitting() const { return false; }
  virtual void FitToScreen(bool allowStyleChange, int32_t offsetX, int32_t offsetY) {
    (void)allowStyleChange, (void)offsetX, (void)offsetY;
  }
  virtual void BuildFocusRing() {}
  virtual void UpdateLayout() {}
  virtual bool ContentBit() const { return false; }
  virtual void SetContentBit(bool on) { (void)on; }

  // The keys held with the pointer (bit 0x20: Alt); none here.
  virtual uint32_t GetKeyModifiers() const { return 0; }
  // The control that dialogs asked for this window open over, for a
  // window that is no control itself (a control's commands); null: none.
  virtual ZControl* DialogOwner() { return nullptr; }

  // --- menus and help
  virtual std::unique_ptr<ZPopupMenu> CreatePopupMenu(void* control) { return (void)control, nullptr; }
  virtual void ShowInformation(const ZString& caption, const ZString& text) { (void)caption, (void)text; }
};

class ZEditorWindowMaker {
 public:
  // The plain plug-in window for the plug-in, titled with the name.
  virtual std::unique_ptr<ZPluginEditorWindow> MakePluginWindow(ZAudioPlugin& plugin, const ZString& name) = 0;

  // The maker of the process, or null; Install(null) removes it.
  static ZEditorWindowMaker* Current() { return current_; }
  static void Install(ZEditorWindowMaker* maker) { current_ = maker; }

 protected:
  ZEditorWindowMaker() = default;
  ~ZEditorWindowMaker() = default;

 private:
  static inline ZEditorWindowMaker* current_ = nullptr;
};
