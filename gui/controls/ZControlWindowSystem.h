// The window system the controls reach their platform windows through:
// the GUI singleton's, or null (no GUI, or none in use yet).
#pragma once

#include "gui/windows/ZWindows.h"

class ZWindowSystem;

inline ZWindowSystem* ZControlWindowSystem() {
  ZWindows* gui = ZWindows::Instance();
  return gui != nullptr ? gui->WindowSystem() : nullptr;
}
