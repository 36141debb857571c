// The record of one platform window, hung on its top-level control's
// platform data table under ZWindowSystem::kWindowDataTag (owned there).
// The software drawer paints into the back buffer, which is empty until
// the window is first painted. A window made with the OpenGL drawer's
// visual whose context was made paints through that drawer instead; the
// record is the drawer's owner interface.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/opengl/ZDrawerOpenGL.h"
#include "graphics/opengl/ZOpenGLWindowOwner.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZPlatformDataTable.h"

class ZControl;
class ZX11SharedImage;

class ZX11WindowData final : public ZPlatformData, public ZOpenGLWindowOwner {
 public:
  ZX11WindowData();
  ~ZX11WindowData() override;
  ZX11WindowData(const ZX11WindowData&) = delete;
  ZX11WindowData& operator=(const ZX11WindowData&) = delete;

  // Declared before the back buffer, so that it goes after it.
  ZDrawerOpenGL OpenGL;
  ZWindowBitmapDrawer SoftwareDrawer;
  ZBitmap BackBuffer;
  uint64_t Window = 0;  // the X window, 0 until made
  uint64_t Host = 0;    // the host's window it is embedded in, 0 when free
  // X destroyed the window with the host's (its DestroyNotify came): no
  // request names it again.
  bool Gone = false;
  // An editor in a host's window that draws in software because the GL
  // renderer is a software one (ZX11WindowSystem counts them).
  bool SoftwareForRenderer = false;
  // OpenGL was asked for and refused the window: it draws in software.
  bool OpenGLRefused = false;
  double Scale = 1.0;
  ZRect SavedRect;      // before maximising; empty until then
  bool Maximized = false;
  bool Embedded = false;
  // A free window: shown in the taskbar (made so), mapped by us now (its
  // desktop hints are set before each map), override-redirect now.
  bool InTaskbar = false;
  bool Mapped = false;
  bool OverrideRedirect = false;
  // The window that had the keyboard focus when this pop-up took it (0:
  // none), given back as the pop-up hides (ZX11PopupFocus.cpp).
  uint64_t FocusBefore = 0;
  // A free window's rectangle as we last asked for it while unmapped
  // (empty: none asked since it was last mapped). The window manager takes
  // those requests and applies them when it gets to them; until then the
  // server still holds the old place, so this is where the window will map.
  ZRect Requested;
  // The window manager's maximised state as last read from _NET_WM_STATE:
  // its maximise is undone once as it arrives, not again at every other
  // change of the states.
  bool ManagerMaximized = false;

  // The area waiting for paint, as the platform keeps it: left and top
  // inclusive, right and bottom exclusive; empty (right <= left) when
  // none. A paint message is queued once for it.
  ZRect UpdateArea{0, 0, 0, 0};
  bool PaintQueued = false;
  // What the last software paint copied to the window (its rectangle,
  // right and bottom exclusive), and how often the back buffer was made.
  ZRect LastCopy{0, 0, 0, 0};
  int32_t BackBufferAllocations = 0;
  // The back buffer's shared-memory copy that the server reads (MIT-SHM),
  // null while the window paints with XPutImage; whether the last copy
  // went that way.
  std::unique_ptr<ZX11SharedImage> Shared;
  bool LastCopyShared = false;
  // Set by the OpenGL drawer: its next frame paints the whole window.
  bool RepaintAll = true;

  // Touch and pen state: each finger's pointer id in its slot (-1 free) and
  // the control it first touched; the last tap (time 0: none); whether a
  // second finger turned the first one's press into the right button's.
  static constexpr int32_t kTouchSlots = 15;
  int64_t TouchIds[kTouchSlots];
  ZControl* TouchTargets[kTouchSlots] = {};
  ZPoint LastTapPosition;
  int64_t LastTapTimeMs = 0;
  int64_t LastTapId = -1;
  bool RightButtonEmulation = false;
  // The slot that holds the id; else, with allocate, the first free one
  // (all taken: every slot is freed, its target forgotten, and slot 0 taken);
  // else -1.
  int32_t FindTouchSlot(int64_t id, bool allocate);

  // --- ZOpenGLWindowOwner
  void SetRepaintAll(bool repaintAll) override { RepaintAll = repaintAll; }
  // No style gives an overlay colour yet, so the inactive overlay is
  // never drawn and the window counts as focused.
  bool HasKeyboardFocus() override { return true; }
  bool HasSecondOverlayFlag() override { return false; }
  bool HasVisibleModalChild() override { return false; }
  ZColor OverlayColor() override { return ZColor(0u); }
  int32_t GpuEnable() override { return ZGuiSettings::OpenGLMode.load(std::memory_order_relaxed); }
  bool PluginKeyboardInput() override { return ZGuiSettings::PluginKeyboardInput.load(std::memory_order_relaxed); }
};
