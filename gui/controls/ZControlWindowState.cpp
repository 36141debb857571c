// A window's collapsed and maximised states and the modifier keys, as the
// caption's double click and buttons ask for them.
#include "gui/controls/ZControl.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"

namespace {

ZWindowSystem* WindowSystemOfControls() {
  ZWindows* gui = ZWindows::Instance();
  return gui != nullptr ? gui->WindowSystem() : nullptr;
}

}  // namespace

bool ZControl::IsMaximized() {
  ZWindowSystem* system = WindowSystemOfControls();
  return system != nullptr && HasPlatformWindow() && system->IsWindowMaximized(*this);
}

void ZControl::Maximize() {
  if (ZWindowSystem* system = WindowSystemOfControls(); system != nullptr && HasPlatformWindow())
    system->MaximizeWindow(*this);
}

void ZControl::Restore() {
  if (ZWindowSystem* system = WindowSystemOfControls(); system != nullptr && HasPlatformWindow())
    system->RestoreWindow(*this);
}

uint8_t ZControl::GetKeyModifiers() const {
  ZWindowSystem* system = WindowSystemOfControls();
  return system != nullptr ? static_cast<uint8_t>(system->GetMouseKeyState()) : 0;
}
