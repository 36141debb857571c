// What the OpenGL drawer reads of and writes to the window it paints: the
// window's repaint-all flag, the state that decides whether the inactive
// overlay is drawn, the overlay colour and two values of the global GUI
// settings. The window layer implements it on its window record, so
// graphics needs nothing of the control framework.
//
// GUI thread only, like the drawer.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"

class ZOpenGLWindowOwner {
 public:
  virtual ~ZOpenGLWindowOwner() = default;

  // The whole window is painted on the next frame (set) or only its dirty
  // part (clear).
  virtual void SetRepaintAll(bool repaintAll) = 0;
  virtual bool HasKeyboardFocus() = 0;
  // The window's second overlay flag.
  virtual bool HasSecondOverlayFlag() = 0;
  // A modal child window of the window is shown.
  virtual bool HasVisibleModalChild() = 0;
  // The overlay colour of an inactive window from the style the window
  // uses; alpha 0 draws no overlay.
  virtual ZColor OverlayColor() = 0;
  // The global GUI settings "Enable" (2: no off-screen buffer) and
  // "EnablePluginKeyboardInput".
  virtual int32_t GpuEnable() = 0;
  virtual bool PluginKeyboardInput() = 0;
};
