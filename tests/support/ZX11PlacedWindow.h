// A window of an X11 test shown where the test placed it, laid out by hand
// (no layouts: it keeps its place and size), and its screenshot against a
// golden with the mouse out of the way (no hover look in the picture).
#pragma once

// The test framework and the golden helper before Xlib, whose None macro
// would rename the framework's type.
#include "tests/support/ZGoldenImage.h"

#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "tests/support/ZX11TestInput.h"

namespace testsupport {

// Created at the screen point with the window's size, registered, shown,
// activated and laid out; answers its origin on the screen.
inline ZPoint ShowPlacedWindowX11(Display* client, ZX11WindowSystem& system, ZControl& window, const char* caption,
                                  ZPoint at) {
  system.CreateWindow(window, ZString(caption), true, at, window.Width(), window.Height(), false);
  window.RegisterWindow();
  system.ShowWindow(window);
  XSync(system.Display(), False);
  DrainX11(client, system);
  window.ActivateWindow();
  DrainX11(client, system);
  const ZRect placed = system.GetWindowRect(window);
  const ZPoint origin{placed.left, placed.top};
  window.WindowPosition = origin;
  window.CentreOnScreen = false;
  window.AutodetectResizableDirections = false;
  window.AutoSaveState = false;
  window.LayoutActive = true;
  window.MarkLayoutDirty();
  return origin;
}

inline void PressLeftButtonX11(Display* client, ZX11WindowSystem& system, bool down) {
  XTestFakeButtonEvent(client, 1, down ? True : False, CurrentTime);
  DrainX11(client, system);
}

// The mouse moved to a far corner, the window painted whole, its pixels
// against the golden (each channel within the tolerance).
inline void ExpectWindowMatchesGoldenX11(Display* client, ZX11WindowSystem& system, ZControl& window,
                                         const char* goldenDir, const char* golden, int32_t tolerance = 2) {
  MoveMouseX11(client, system, 1270, 1010);
  ZBitmap shot;
  system.InvalidateRect(window, ZRect{0, 0, window.Width() - 1, window.Height() - 1});
  ASSERT_TRUE(system.GetScreenshot(window, shot));
  ExpectMatchesGolden(shot, goldenDir, golden, tolerance);
}

}  // namespace testsupport
